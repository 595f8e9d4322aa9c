// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/charts_panel.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QResizeEvent>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "markers/agent_markers.h"
#include "observe/decimal.h"

namespace sotrilka {
namespace lab {

namespace {

constexpr int LegendColumns = 2;

struct TChartDesign {
    const char* Title;
    std::vector<size_t> Columns;
    std::vector<size_t> RightColumns;  // of Columns, those on an axis of their own at the right
};

const std::array<TChartDesign, 4>& ChartDesigns() {
    static const std::array<TChartDesign, 4> designs{{
        {QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "Ants by state"),
         {0, 1, 2, 3, 4, 5, 6},
         {}},
        {QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "Food and trail"), {7, 8}, {}},
        {QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "Guards and predators"), {9, 10, 11}, {}},
        {QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "Running totals"),
         {12, 13, 14, 15, 16},
         {12, 13}},
    }};
    return designs;
}

// The series' names in the legend, in words; the CSV keeps the column names.
constexpr std::array<const char*, observe::CountColumns.size()> SeriesNames{
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "exploring"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "returning"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "laying"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "following"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "carrying"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "lost"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "erasing"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "food"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "trail"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "guards"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "responding"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "predators"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "food taken"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "food delivered"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "guards killed"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "predators killed"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TChartsPanel", "resets"),
};

// Each column's colour, as the lesson view shows what it counts: ants amber, ants with
// food green, guards blue, predators purple, trails crimson; none alike within a chart.
const std::array<QColor, observe::CountColumns.size()>& SeriesColours() {
    static const std::array<QColor, observe::CountColumns.size()> colours{{
        MarkerColour(TMarker::Ant),          // exploring
        {0x8c, 0x56, 0x4b},                  // returning
        StrongColourOf(TrailMarkFirst),      // laying
        {0xe3, 0x77, 0xc2},                  // following
        MarkerColour(TMarker::AntWithFood),  // carrying
        {0x7f, 0x7f, 0x7f},                  // lost
        {0x17, 0xbe, 0xcf},                  // erasing
        {0x00, 0x80, 0x00},                  // food, as it is painted
        StrongColourOf(TrailMarkFirst),      // trail
        MarkerColour(TMarker::Guard),        // guards
        {0xff, 0x7f, 0x0e},                  // responding, in the alarm rings' orange
        MarkerColour(TMarker::Predator),     // predators
        {0x00, 0x80, 0x00},                  // food taken
        {0x81, 0x80, 0x00},                  // food delivered, in the nest's olive
        MarkerColour(TMarker::Guard),        // guards killed
        MarkerColour(TMarker::Predator),     // predators killed
        {0x7f, 0x7f, 0x7f},                  // resets
    }};
    return colours;
}

// Lines that lie on each other stay visible: each series is drawn thinner than the one
// before it, on top of it, and every other one dashed.
QPen SeriesPen(const QColor& colour, size_t k) {
    QPen pen(colour);
    pen.setWidthF(std::max(1.0, 4.5 - 0.5 * static_cast<double>(k)));
    pen.setStyle(k % 2 == 1 ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The axis over [lo, hi] with ticks at whole numbers: a step of 1, 2 or 5 times a power of
// ten, at most `intervals` of them across the range.
void SetWholeRange(QValueAxis* axis, double lo, double hi, int intervals = 5) {
    double step = 1;
    for (int i = 0; (hi - lo) / step > intervals; ++i)
        step = std::pow(10.0, i / 3) * std::array{2.0, 5.0, 10.0}[static_cast<size_t>(i % 3)];
    // A wide range under a narrow interval, even for a moment, would lay out a label for
    // every one of its many ticks: a wider interval goes first, a narrower one after the range.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    const bool wider = step >= axis->tickInterval();
    if (wider) axis->setTickInterval(step);
    axis->setRange(lo, hi);
    if (!wider) axis->setTickInterval(step);
}

}  // namespace

// Patches beyond these share the last colours: a world seldom has more.
const std::array<QColor, 8> PatchColours{{{0x00, 0x80, 0x00},
                                          {0x1f, 0x77, 0xb4},
                                          {0xd6, 0x27, 0x28},
                                          {0x94, 0x67, 0xbd},
                                          {0xff, 0x7f, 0x0e},
                                          {0x8c, 0x56, 0x4b},
                                          {0x17, 0xbe, 0xcf},
                                          {0x7f, 0x7f, 0x7f}}};

TChartsPanel::TChart TChartsPanel::makeChart(const QString& objectName,
                                             const std::vector<size_t>& columns,
                                             const std::vector<size_t>& right) {
    auto* chart = new QChart;
    // The chart's own legend elides the names to nothing in a narrow dock: a legend of
    // labels under the chart wraps them instead.
    chart->legend()->hide();
    auto* page = new QWidget(tabs_);
    page->setObjectName(objectName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 4);
    TChart c{page,
             new QChartView(chart, page),
             new QValueAxis,
             new QValueAxis,
             right.empty() ? nullptr : new QValueAxis,
             {},
             {},
             1,
             1};
    c.View->setMinimumSize(260, 200);
    pageLayout->addWidget(c.View, 1);
    auto* legend = new QGridLayout;
    legend->setContentsMargins(8, 0, 8, 0);
    legend->setHorizontalSpacing(12);
    pageLayout->addLayout(legend);
    chart->addAxis(c.X, Qt::AlignBottom);
    chart->addAxis(c.Y, Qt::AlignLeft);
    c.X->setLabelFormat("%d");
    c.Y->setLabelFormat("%d");
    if (c.Right) {
        chart->addAxis(c.Right, Qt::AlignRight);
        c.Right->setLabelFormat("%d");
    }
    for (const size_t column : columns) {
        auto* series = new QLineSeries;
        chart->addSeries(series);
        series->attachAxis(c.X);
        const bool onRight = std::find(right.begin(), right.end(), column) != right.end();
        series->attachAxis(onRight ? c.Right : c.Y);
        const QColor colour = column < observe::CountColumns.size()
                                  ? SeriesColours()[column]
                                  : PatchColours[std::min(column - observe::CountColumns.size(),
                                                          PatchColours.size() - 1)];
        series->setPen(SeriesPen(colour, c.Series.size()));
        auto* entry = new QLabel(page);
        entry->setObjectName(
            column < observe::CountColumns.size()
                ? "legend_" + QString::fromLatin1(
                                  observe::CountColumns[column].data(),
                                  static_cast<qsizetype>(observe::CountColumns[column].size()))
                : QString("patchLegend%1").arg(column - observe::CountColumns.size() + 1));
        const int n = static_cast<int>(c.Series.size());
        legend->addWidget(entry, n / LegendColumns, n % LegendColumns);
        c.Series.emplace_back(column, series);
        c.Legend.push_back(entry);
    }
    return c;
}

TChartsPanel::TChartsPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    // Titles whole, however narrow the dock: the tab bar scrolls instead.
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setUsesScrollButtons(true);
    layout->addWidget(tabs_);
    for (const TChartDesign& design : ChartDesigns()) {
        TChart c =
            makeChart(QString("chart%1").arg(charts_.size()), design.Columns, design.RightColumns);
        tabs_->addTab(c.Page, QString());
        charts_.push_back(c);
    }
    clear();
    retranslate();
}

void TChartsPanel::setPatches(size_t count) {
    if (charts_.size() > ChartDesigns().size()) {
        TChart& old = charts_.back();
        tabs_->removeTab(tabs_->indexOf(old.Page));
        delete old.Page;
        charts_.pop_back();
    }
    patchCount_ = count;
    if (count > 0) {
        std::vector<size_t> columns;
        for (size_t k = 0; k < count; ++k)
            columns.push_back(observe::CountColumns.size() + k);
        TChart c = makeChart("chartPatches", columns, {});
        tabs_->addTab(c.Page, QString());
        charts_.push_back(c);
    }
    clear();
    retranslate();
}

void TChartsPanel::retranslate() {
    for (size_t i = 0; i < charts_.size(); ++i) {
        const QString title =
            i < ChartDesigns().size() ? tr(ChartDesigns()[i].Title) : tr("Food per patch");
        tabs_->setTabText(static_cast<int>(i), title);
        charts_[i].View->chart()->setTitle(title);
        charts_[i].X->setTitleText(tr("ticks"));
        if (charts_[i].Right) charts_[i].Right->setTitleText(tr("food (right)"));
        for (size_t k = 0; k < charts_[i].Series.size(); ++k) {
            QLineSeries* series = charts_[i].Series[k].second;
            const size_t column = charts_[i].Series[k].first;
            series->setName(column < observe::CountColumns.size()
                                ? tr(SeriesNames[column])
                                : tr("patch %1").arg(column - observe::CountColumns.size() + 1));
            charts_[i].Legend[k]->setText(
                QString("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                    .arg(series->color().name(), series->name().toHtmlEscaped()));
        }
    }
}

void TChartsPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void TChartsPanel::clear() {
    rows_.clear();
    samples_.clear();
    patchSamples_.clear();
    buckets_.clear();
    span_ = 1;
    for (TChart& c : charts_) {
        for (auto& [column, series] : c.Series)
            series->clear();
        c.YMax = 1;
        c.RightMax = 1;
        SetWholeRange(c.X, 0, 1);
        SetWholeRange(c.Y, 0, 1);
        if (c.Right) SetWholeRange(c.Right, 0, 1);
    }
}

std::vector<double> TChartsPanel::valuesOf(size_t sample) const {
    std::vector<double> values;
    for (const uint64_t v : observe::countValues(samples_[sample].second))
        values.push_back(static_cast<double>(v));
    for (size_t k = 0; k < patchCount_; ++k)
        values.push_back(
            k < patchSamples_[sample].size() ? static_cast<double>(patchSamples_[sample][k]) : 0.0);
    return values;
}

size_t TChartsPanel::columnsWanted() const {
    // A pixel column of the widest chart's plot, or of a chart as wide as the panel.
    int widest = width();
    for (const TChart& c : charts_)
        widest = std::max(widest, c.View->width());
    return static_cast<size_t>(std::max(200, widest));
}

void TChartsPanel::addToBuckets(size_t sample) {
    const uint64_t tick = samples_[sample].first;
    const uint64_t first = samples_.front().first;
    const uint64_t start = first + (tick - first) / span_ * span_;
    const std::vector<double> values = valuesOf(sample);
    if (!buckets_.empty() && buckets_.back().First == start) {
        TBucket& b = buckets_.back();
        for (size_t i = 0; i < values.size(); ++i) {
            b.Min[i] = std::min(b.Min[i], values[i]);
            b.Max[i] = std::max(b.Max[i], values[i]);
        }
        return;
    }
    buckets_.push_back({start, values, values});
}

void TChartsPanel::rebucket() {
    buckets_.clear();
    span_ = 1;
    if (samples_.empty()) return;
    const uint64_t range = samples_.back().first - samples_.front().first + 1;
    while (range / span_ > columnsWanted())
        span_ *= 2;
    for (size_t i = 0; i < samples_.size(); ++i)
        addToBuckets(i);
}

void TChartsPanel::add(uint64_t tick, uint16_t tickCount, const observe::TickCounts& counts,
                       const std::vector<uint64_t>& patchFood) {
    rows_.push_back({tick, tickCount});
    samples_.emplace_back(tick, counts);
    patchSamples_.push_back(patchFood);
    const size_t before = buckets_.size();
    const uint64_t range = tick - samples_.front().first + 1;
    if (range / span_ > columnsWanted()) {
        // Twice as many ticks a column: the buckets anew, and every series with them.
        rebucket();
        rebuildSeries();
    } else {
        addToBuckets(samples_.size() - 1);
        if (buckets_.size() > before) {
            const TBucket& b = buckets_.back();
            const auto t = static_cast<double>(b.First);
            for (TChart& c : charts_)
                for (auto& [column, series] : c.Series)
                    series->append({{t, b.Min[column]}, {t, b.Max[column]}});
        } else {
            updateLastPoints();
        }
    }
    const std::vector<double> values = valuesOf(samples_.size() - 1);
    for (TChart& c : charts_) {
        for (auto& [column, series] : c.Series) {
            double& max = c.Right && series->attachedAxes().contains(c.Right) ? c.RightMax : c.YMax;
            max = std::max(max, values[column] * 1.05);
        }
        fitAxes(c);
    }
}

void TChartsPanel::updateLastPoints() {
    const TBucket& b = buckets_.back();
    const auto t = static_cast<double>(b.First);
    for (TChart& c : charts_) {
        for (auto& [column, series] : c.Series) {
            const int n = series->count();
            if (n < 2) continue;
            if (series->at(n - 2).y() != b.Min[column]) series->replace(n - 2, t, b.Min[column]);
            if (series->at(n - 1).y() != b.Max[column]) series->replace(n - 1, t, b.Max[column]);
        }
    }
}

void TChartsPanel::fitAxes(TChart& c) {
    // As many ticks along the time axis as its widest label has room for (the plot is
    // as wide as the dock lets it be): a label that does not fit is cut short.
    const double lo = samples_.empty() ? 0 : static_cast<double>(samples_.front().first);
    const double hi =
        samples_.empty() ? 1 : std::max(static_cast<double>(samples_.back().first), 1.0);
    const QFontMetrics metrics(c.X->labelsFont());
    const int label = metrics.horizontalAdvance(QString::number(static_cast<qint64>(hi)) + "00");
    // The plot's width: the chart's, less the value axes' labels and the margins (a page
    // not shown yet has the panel's width).
    const int view = c.View->isVisible() ? c.View->width() : std::max(c.View->width(), width());
    const double width = std::max(view - (c.Right ? 150.0 : 90.0), 60.0);
    const int intervals = std::clamp(static_cast<int>(width / label), 1, 5);
    SetWholeRange(c.X, lo, hi, intervals);
    SetWholeRange(c.Y, 0, c.YMax);
    if (c.Right) SetWholeRange(c.Right, 0, c.RightMax);
}

void TChartsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wider or narrower: as many columns as the charts now have pixels.
    if (!samples_.empty()) {
        rebucket();
        rebuildSeries();
    }
    for (TChart& c : charts_)
        fitAxes(c);
}

void TChartsPanel::rebuildSeries() {
    for (TChart& c : charts_) {
        for (auto& [column, series] : c.Series) {
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(buckets_.size() * 2));
            for (const TBucket& b : buckets_) {
                const auto t = static_cast<double>(b.First);
                points.append(QPointF(t, b.Min[column]));
                points.append(QPointF(t, b.Max[column]));
            }
            series->replace(points);
        }
    }
}

QWidget* TChartsPanel::currentChart() const {
    return tabs_->currentWidget();
}

int TChartsPanel::pointsDrawn() const {
    return charts_.front().Series.front().second->count();
}

QByteArray TChartsPanel::csv() const {
    std::string out = "tick,TickCount";
    for (const std::string_view column : observe::CountColumns)
        out += "," + std::string(column);
    out += '\n';
    for (size_t i = 0; i < samples_.size(); ++i) {
        observe::appendDecimal(rows_[i].Tick, out);
        out.push_back(',');
        observe::appendDecimal(uint64_t{rows_[i].TickCount}, out);
        observe::appendCounts(samples_[i].second, out);
        out.push_back('\n');
    }
    return QByteArray::fromStdString(out);
}

std::optional<QString> TChartsPanel::saveCsv(const QString& fileName) const {
    QSaveFile file(fileName);
    const QByteArray bytes = csv();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    return std::nullopt;
}

std::optional<QString> TChartsPanel::savePng(const QString& fileName) {
    const QPixmap picture = tabs_->currentWidget()->grab();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    return std::nullopt;
}

}  // namespace lab
}  // namespace sotrilka
