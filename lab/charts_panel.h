// SPDX-License-Identifier: GPL-3.0-or-later
// Live charts of the run's counts (the columns of the batch runner's --stats), kept as
// samples for export as CSV and shown in four charts, and the food of each food patch of
// the picture in a fifth. However long the run, a chart draws each of its pixel columns
// once: the samples of a column as its least and its greatest value.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "observe/statistics.h"

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QTabWidget;
class QValueAxis;

namespace sotrilka {
namespace lab {

class TChartsPanel : public QWidget {
    Q_OBJECT

  public:
    explicit TChartsPanel(QWidget* parent = nullptr);

    void clear();
    // The food patches charted from now on (none: no chart of them), cleared.
    void setPatches(size_t count);
    size_t patches() const { return patchCount_; }
    // One sample after `tick` ticks since the load; `patchFood` holds a count for each patch.
    void add(uint64_t tick, uint16_t tickCount, const observe::TickCounts& counts,
             const std::vector<uint64_t>& patchFood = {});
    uint64_t lastTick() const { return rows_.empty() ? 0 : rows_.back().Tick; }
    bool empty() const { return rows_.empty(); }

    // The --stats header and one row per sample.
    QByteArray csv() const;
    std::optional<QString> saveCsv(const QString& fileName) const;
    std::optional<QString> savePng(const QString& fileName);
    void retranslate();
    // The chart shown, and the number of points its first series draws.
    QWidget* currentChart() const;
    int pointsDrawn() const;

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  public:
    const std::vector<std::pair<uint64_t, observe::TickCounts>>& samples() const {
        return samples_;
    }

  private:
    struct TRow {
        uint64_t Tick;
        uint16_t TickCount;
    };
    struct TChart {
        QWidget* Page;  // the chart with its legend under it
        QChartView* View;
        QValueAxis* X;
        QValueAxis* Y;
        QValueAxis* Right;  // the food's totals, far above the losses and resets; or none
        std::vector<std::pair<size_t, QLineSeries*>> Series;  // column index, series
        std::vector<QLabel*> Legend;                          // one entry for each series
        double YMax = 1;
        double RightMax = 1;
    };

    // The samples' least and greatest values over `span_` ticks, from the first sample on.
    struct TBucket {
        uint64_t First = 0;  // the first tick it covers
        std::vector<double> Min, Max;
    };
    TChart makeChart(const QString& objectName, const std::vector<size_t>& columns,
                     const std::vector<size_t>& right);
    std::vector<double> valuesOf(size_t sample) const;
    void addToBuckets(size_t sample);
    // The buckets anew from the samples, as wide as a pixel column of the widest chart.
    void rebucket();
    void rebuildSeries();
    void updateLastPoints();
    size_t columnsWanted() const;
    // The axes' ranges, with no more ticks than their labels have room for.
    void fitAxes(TChart& c);

    QTabWidget* tabs_ = nullptr;
    std::vector<TChart> charts_;
    std::vector<TRow> rows_;
    std::vector<std::pair<uint64_t, observe::TickCounts>> samples_;
    std::vector<std::vector<uint64_t>> patchSamples_;
    size_t patchCount_ = 0;
    std::vector<TBucket> buckets_;
    uint64_t span_ = 1;  // ticks a bucket covers: a power of two
};

}  // namespace lab
}  // namespace sotrilka
