// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sweep_plot.h"

#include <QApplication>
#include <QAreaSeries>
#include <QByteArray>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/chart_render.h"

namespace sotrilka::batch {

namespace {

// Draws a sweep's results as one PNG, a chart panel per column stacked under a header strip.
// sweepPlotPng checks for a widget application and hands over to render, which sizes the image
// from the number of panels and has addPanel put one chart each into a shared scene. addPanel
// finds the data's extent first, because axisOver needs it to choose the ticks, then lays band,
// dots and mean line over each other. Any step that fails returns a message instead of a picture.
constexpr int ImageWidth = 1400;
constexpr int HeaderHeight = 80;
constexpr int Margin = PlotMargin;
// One panel fills what a 900-pixel image leaves; several are shorter each.
constexpr int OnePanelHeight = 900 - HeaderHeight - Margin;
// With two panels the second starts at y = 80 + 520 = 600, and the image grows by 520 for each
// further panel.
constexpr int PanelHeight = 520;

const QColor Palette[] = {QColor(0x1f77b4), QColor(0xff7f0e), QColor(0x2ca02c), QColor(0xd62728),
                          QColor(0x9467bd), QColor(0x8c564b), QColor(0xe377c2), QColor(0x7f7f7f),
                          QColor(0xbcbd22), QColor(0x17becf)};

// An axis over [low, high] in steps of 1, 2 or 5 times a power of ten, about six of them.
QValueAxis* axisOver(const QString& title, double low, double high) {
    // A single swept value gives low == high, and the logarithm below would then be taken of 0.
    // Widening by 1 on both sides turns 5 to 5 into 4 to 6.
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    const double raw = (high - low) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // Takes the first candidate not smaller than raw. For 0 to 105, raw is 17.5 and power 10, so
    // 10 is too small and 20 is taken. As raw is below ten times power, the last factor is large
    // enough when the others are not.
    for (const double f : {1.0, 2.0, 5.0, 10.0}) {
        step = f * power;
        if (step >= raw) break;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(step >= 1 ? "%.0f" : "%g");
    // Both ends move outward to multiples of the step, so they fall on ticks counted from the
    // anchor at 0: 0 to 105 with step 20 becomes 0 to 120.
    axis->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
    return axis;
}

// One panel: the lines of one column, a chart the scene takes.
std::optional<std::string> addPanel(std::vector<SweepPlotLine> lines, const std::string& xName,
                                    const std::string& yName, QGraphicsScene& scene,
                                    const QRectF& geometry) {
    // The extent starts inverted, so any finite point replaces both ends, and xLow > xHigh
    // afterwards means that no line had a point.
    double xLow = std::numeric_limits<double>::infinity();
    double xHigh = -xLow;
    const double yLow = 0;  // counts are never below 0; a band that reaches below is cut
    double yHigh = 0;
    for (SweepPlotLine& line : lines) {
        // A line series joins its points in the order they are appended, so unsorted ones would
        // make the line and the band run back and forth. The lines are this function's own copy.
        std::sort(line.points.begin(), line.points.end(),
                  [](const SweepPlotPoint& a, const SweepPlotPoint& b) { return a.x < b.x; });
        for (const SweepPlotPoint& p : line.points) {
            xLow = std::min(xLow, p.x);
            xHigh = std::max(xHigh, p.x);
            yHigh = std::max({yHigh, p.mean, p.high.value_or(p.mean)});
            for (const double v : p.seeds)
                yHigh = std::max(yHigh, v);
        }
    }
    // Returns before the chart is created, while there is nothing yet to release.
    if (lines.empty() || xLow > xHigh) return std::string("The sweep plot has no points");

    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QValueAxis* xAxis = axisOver(QString::fromStdString(xName), xLow, xHigh);
    // The 5 % of headroom keeps the highest dot or band edge off the top of the panel. When all
    // values are 0 the range is empty and axisOver widens it to -1 to 1.
    QValueAxis* yAxis = axisOver(QString::fromStdString(yName), yLow, yHigh * 1.05);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    for (size_t i = 0; i < lines.size(); ++i) {
        const SweepPlotLine& line = lines[i];
        const QColor colour = Palette[i % std::size(Palette)];
        const QString name = QString::fromStdString(line.name.empty() ? yName : line.name);

        // The band first, under the line and the dots.
        // An area series does not own its edges: the band is their parent.
        auto* band = new QAreaSeries;
        auto* upper = new QLineSeries(band);
        auto* lower = new QLineSeries(band);
        for (const SweepPlotPoint& p : line.points) {
            // A point without a bound uses its mean for that edge, so the band narrows to the line
            // there instead of breaking off.
            upper->append(p.x, p.high.value_or(p.mean));
            lower->append(p.x, p.low.value_or(p.mean));
        }
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        QColor fill = colour;
        fill.setAlpha(60);
        band->setBrush(fill);
        band->setPen(Qt::NoPen);
        // A series has to be in the chart before it can be attached to the chart's axes; the dots
        // and the mean line keep the same order.
        chart->addSeries(band);
        band->attachAxis(xAxis);
        band->attachAxis(yAxis);

        auto* dots = new QScatterSeries;
        dots->setMarkerSize(6);
        QColor dot = colour;
        dot.setAlpha(150);
        dots->setColor(dot);
        dots->setBorderColor(dot);
        for (const SweepPlotPoint& p : line.points) {
            for (const double v : p.seeds)
                dots->append(p.x, v);
        }
        chart->addSeries(dots);
        dots->attachAxis(xAxis);
        dots->attachAxis(yAxis);

        auto* mean = new QLineSeries;
        mean->setName(name);
        QPen pen(colour);
        pen.setWidthF(2.5);
        mean->setPen(pen);
        // Visible points also show a line that has just one point, which has no segment to draw.
        mean->setPointsVisible(true);
        for (const SweepPlotPoint& p : line.points)
            mean->append(p.x, p.mean);
        chart->addSeries(mean);
        mean->attachAxis(xAxis);
        mean->attachAxis(yAxis);
    }
    // Only the lines have names in the legend.
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->series()->type() != QAbstractSeries::SeriesTypeLine) marker->setVisible(false);
    }

    scene.addItem(chart);  // the scene owns it
    chart->setGeometry(geometry);
    return std::nullopt;
}

std::optional<std::string> render(const std::vector<std::vector<SweepPlotLine>>& panels,
                                  const SweepPlotInfo& info, std::string& png) {
    // panels[k] is labelled with yNames[k] below, so the two must have the same length.
    if (panels.empty() || panels.size() != info.yNames.size()) {
        return std::string("The sweep plot has no points");
    }
    const int panelHeight = panels.size() == 1 ? OnePanelHeight : PanelHeight;
    const int imageHeight = HeaderHeight + static_cast<int>(panels.size()) * panelHeight + Margin;
    QImage image(ImageWidth, imageHeight, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, and many panels make a tall image.
    if (image.isNull()) return std::string("Not enough memory for the plot");
    image.fill(Qt::white);
    QGraphicsScene scene(0, 0, ImageWidth, imageHeight);
    scene.setBackgroundBrush(Qt::white);
    for (size_t k = 0; k < panels.size(); ++k) {
        const QRectF geometry(Margin, HeaderHeight + static_cast<int>(k) * panelHeight,
                              ImageWidth - 2 * Margin, panelHeight);
        // One panel without points fails the whole picture; the charts already added go with the
        // scene.
        if (auto error = addPanel(panels[k], info.xName, info.yNames[k], scene, geometry)) {
            return error;
        }
    }
    return renderWithHeader(scene, image, info.title, info.detail, png);
}

}  // namespace

std::optional<std::string> sweepPlotPng(const std::vector<std::vector<SweepPlotLine>>& panels,
                                        const SweepPlotInfo& info, std::string& png) {
    // Charts are graphics widgets and need a QApplication. The cast gives null both without an
    // application and with one that is only a core or GUI application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::string("The plot needs a widget application");
    }
    return render(panels, info, png);
}

}  // namespace sotrilka::batch
