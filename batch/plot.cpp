// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/plot.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "batch/chart_render.h"

namespace sotrilka::batch {

namespace {

// Draws a run's tick counts as a picture of four line charts under a two-line header and returns
// it as PNG bytes. startCharts must come first and its result be kept while plots are drawn, since
// plotPng refuses to work without a QApplication. From there render asks panels for the table of
// what to draw, makeChart turns each entry into a chart with axes scaled by countAxis, and
// renderWithHeader paints the scene, adds the header and encodes it. Failures come back as
// one-line messages, with success as an empty optional.
constexpr int ImageWidth = 1600;
constexpr int ImageHeight = 1100;
// The strip kept free of charts at the top. The header's lower line ends at 44 + 28 = 72, so a
// taller header needs this raised too.
constexpr int HeaderHeight = 80;
constexpr int Margin = PlotMargin;

using Value = std::function<double(const observe::TickCounts&)>;

// One line of a chart. The name is kept as a bare pointer, so it must outlive the spec; the string
// literals used here do.
struct SeriesSpec {
    const char* name;
    QColor colour;
    Value value;
    // May be true only in a panel that names a right axis: makeChart creates that axis only then,
    // and would otherwise attach the series to a null pointer.
    bool rightAxis = false;
};

struct PanelSpec {
    QString title;
    QString leftAxis;
    QString rightAxis;  // empty for one axis
    std::vector<SeriesSpec> series;
};

// The state's number is the index into the ants array. It is captured by value, so the returned
// function outlives this call.
Value antsIn(observe::AntState state) {
    return [state](const observe::TickCounts& c) { return c.ants[static_cast<size_t>(state)]; };
}

// The flag changes only the third panel's title; its series are drawn either way. A series whose
// scale would differ from its neighbours' takes the right axis, as the resets do beside the
// totals.
std::array<PanelSpec, 4> panels(bool antsOnly) {
    return {{
        {"Ants by state",
         "ants",
         "",
         {{"exploring", QColor(0x1f77b4), antsIn(observe::AntState::Exploring)},
          {"returning", QColor(0x17becf), antsIn(observe::AntState::Returning)},
          {"laying a trail", QColor(0x2ca02c), antsIn(observe::AntState::Laying)},
          {"following", QColor(0xff7f0e), antsIn(observe::AntState::Following)},
          {"carrying", QColor(0x8c564b), antsIn(observe::AntState::Carrying)},
          {"lost", QColor(0xd62728), antsIn(observe::AntState::Lost)},
          {"erasing", QColor(0x9467bd), antsIn(observe::AntState::Erasing)}}},
        {"Food and trails on the world",
         "food pixels",
         "trail pixels",
         {{"food left", QColor(0x2ca02c), [](const observe::TickCounts& c) { return c.food; }},
          {"trail pixels (251..256)", QColor(0xff7f0e),
           [](const observe::TickCounts& c) { return c.trail; }, true}}},
        {antsOnly ? "Guards and predators (none in the ants-only tick)" : "Guards and predators",
         "agents",
         "",
         {{"active guards", QColor(0x1f77b4),
           [](const observe::TickCounts& c) { return c.guards; }},
          {"responding guards", QColor(0x17becf),
           [](const observe::TickCounts& c) { return c.responding; }},
          {"active predators", QColor(0x9467bd),
           [](const observe::TickCounts& c) { return c.predators; }}}},
        {"Running totals",
         "count",
         "periodic resets",
         {{"food taken", QColor(0x2ca02c),
           [](const observe::TickCounts& c) { return c.totals.FoodTaken; }},
          {"food delivered", QColor(0xbcbd22),
           [](const observe::TickCounts& c) { return c.totals.FoodDelivered; }},
          {"guards killed", QColor(0x1f77b4),
           [](const observe::TickCounts& c) { return c.totals.GuardsKilled; }},
          {"predators killed", QColor(0x9467bd),
           [](const observe::TickCounts& c) { return c.totals.PredatorsKilled; }},
          {"periodic resets", QColor(0x7f7f7f),
           [](const observe::TickCounts& c) { return c.totals.PeriodicResets; }, true}}},
    }};
}

// Every count and tick is a whole number: an axis from 0 with whole steps of 1, 2 or 5
// times a power of ten, about five of them, so that no label repeats.
QValueAxis* countAxis(const QString& title, double max) {
    // The factors take the step from 1 to 2, 5 and 10, then round again, until at most six steps
    // cover max. For 13: step 2 gives 6.5, too many, and step 5 gives 2.6, so the step is 5.
    double step = 1;
    while (max / step > 6) {
        for (const double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (max / step <= 6) break;
        }
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat("%.0f");
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // The top is rounded up to a whole step: 13 with step 5 ends at 15. At least one step is kept,
    // so a max of 0 still gives a range of 0 to 1.
    axis->setRange(0, std::max(std::ceil(max / step), 1.0) * step);
    // Nothing owns the axis until the caller adds it to a chart.
    return axis;
}

QChart* makeChart(const PanelSpec& panel, const std::vector<PlotPoint>& points) {
    auto* chart = new QChart;
    chart->setTitle(panel.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);

    // The last point's tick is taken as the largest, so the points must be in tick order. Without
    // points the axis runs from 0 to 1.
    const double lastTick = points.empty() ? 1.0 : static_cast<double>(points.back().tick);
    QValueAxis* xAxis = countAxis("tick", lastTick);
    chart->addAxis(xAxis, Qt::AlignBottom);

    double leftMax = 0;
    double rightMax = 0;
    std::vector<QLineSeries*> made;
    for (const SeriesSpec& spec : panel.series) {
        auto* series = new QLineSeries;
        series->setName(spec.name);
        QPen pen(spec.colour);
        pen.setWidthF(2.0);
        series->setPen(pen);
        QList<QPointF> data;
        data.reserve(static_cast<qsizetype>(points.size()));
        // One pass both collects the points and finds the largest value on each side, which the
        // vertical axes need before they can be made.
        for (const PlotPoint& p : points) {
            const double v = spec.value(p.counts);
            (spec.rightAxis ? rightMax : leftMax) =
                std::max(spec.rightAxis ? rightMax : leftMax, v);
            data.append(QPointF(static_cast<double>(p.tick), v));
        }
        // Hands over all the points in one go, which spares the chart an update for each.
        series->replace(data);
        chart->addSeries(series);
        // A series can be attached only to an axis of its own chart, so both are added to the
        // chart before this.
        series->attachAxis(xAxis);
        made.push_back(series);
    }

    // Five per cent of headroom keeps a peak off the top edge: a maximum of 100 becomes 105, whose
    // step is 20, and the axis ends at 120.
    QValueAxis* left = countAxis(panel.leftAxis, leftMax * 1.05);
    chart->addAxis(left, Qt::AlignLeft);
    QValueAxis* right = nullptr;
    if (!panel.rightAxis.isEmpty()) {
        right = countAxis(panel.rightAxis, rightMax * 1.05);
        chart->addAxis(right, Qt::AlignRight);
    }
    // A second pass, since the vertical axes exist only once every series has been read. made
    // follows the order of panel.series, so one index serves both.
    for (size_t i = 0; i < made.size(); ++i)
        made[i]->attachAxis(panel.series[i].rightAxis ? right : left);
    return chart;
}

std::optional<std::string> render(const std::vector<PlotPoint>& points, const PlotInfo& info,
                                  std::string& png) {
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    if (image.isNull()) return std::string("Not enough memory for the plot");
    image.fill(Qt::white);

    QGraphicsScene scene(0, 0, ImageWidth, ImageHeight);
    scene.setBackgroundBrush(Qt::white);
    // Three margins across: left, between the columns and right. Down the image there are two,
    // between the rows and at the bottom, as the header stands in for the top one.
    const int panelWidth = (ImageWidth - 3 * Margin) / 2;
    const int panelHeight = (ImageHeight - HeaderHeight - 2 * Margin) / 2;
    const std::array<PanelSpec, 4> specs = panels(info.antsOnly);
    for (size_t i = 0; i < specs.size(); ++i) {
        QChart* chart = makeChart(specs[i], points);
        scene.addItem(chart);  // the scene owns it
        // Panels fill the grid row by row: index 2 goes to column 0, row 1.
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        chart->setGeometry(Margin + column * (panelWidth + Margin),
                           HeaderHeight + row * (panelHeight + Margin), panelWidth, panelHeight);
    }

    return renderWithHeader(scene, image, info.title, info.detail, png);
}

}  // namespace

// The scene is drawn at its own scale, one unit to a pixel, from the origin, so it should be laid
// out to the image's size with the top left free for the header. png is assigned only on success.
std::optional<std::string> renderWithHeader(QGraphicsScene& scene, QImage& image,
                                            const std::string& title, const std::string& detail,
                                            std::string& png) {
    const int width = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    // The header goes over the scene, whose background covers the whole image.
    QFont font = QApplication::font();
    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(PlotMargin, 8, width - 2 * PlotMargin, 36),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title));
    font.setPointSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(PlotMargin, 44, width - 2 * PlotMargin, 28),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(detail));
    // Painting must end before the image is changed and saved below.
    painter.end();

    // The two lines also as the PNG's own text, for a program that reads the plot.
    image.setText("Title", QString::fromStdString(title));
    // Set before the save, which writes these texts into the PNG along with the pixels.
    image.setText("Description", QString::fromStdString(detail));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png")) return std::string("Cannot encode the plot as PNG");
    png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return std::nullopt;
}

// Constant here, as this implementation draws the charts itself; chartsMissing likewise has
// nothing to report, whatever it is asked about.
bool chartsBuilt() {
    return true;
}

std::optional<std::string> chartsMissing(std::string_view) {
    return std::nullopt;
}

// The handler and the platform are both set before the application is constructed, because its
// constructor already logs and picks the platform. The handler stays in place for the whole
// process and drops everything below critical. QApplication keeps the reference to argc, so argc
// and argv must outlive the returned pointer.
std::shared_ptr<void> startCharts(int& argc, char** argv) {
    // Its start-up notes (no runtime folder, say) are not the user's business.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
    });
    // Whatever platform the environment names, the chart needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pointer to void still destroys a QApplication when the last copy goes, and callers need
    // no Qt type.
    return std::make_shared<QApplication>(argc, argv);
}

std::optional<std::string> plotPng(const std::vector<PlotPoint>& points, const PlotInfo& info,
                                   std::string& png) {
    // Charts are widget-based graphics items, so a plain core or GUI application is not enough.
    // The cast also gives null when there is no application at all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::string("The plot needs a widget application");
    }
    return render(points, info, png);
}

}  // namespace sotrilka::batch
