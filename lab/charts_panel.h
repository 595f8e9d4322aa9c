// SPDX-License-Identifier: GPL-3.0-or-later
// Live charts of the run's counts (the columns of the batch runner's --stats), kept as
// samples for export as CSV and shown in four charts.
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
    // One sample after `tick` ticks since the load.
    void add(uint64_t tick, uint16_t tickCount, const observe::TickCounts& counts);
    uint64_t lastTick() const { return rows_.empty() ? 0 : rows_.back().Tick; }
    bool empty() const { return rows_.empty(); }

    // The --stats header and one row per sample.
    QByteArray csv() const;
    std::optional<QString> saveCsv(const QString& fileName) const;
    std::optional<QString> savePng(const QString& fileName);
    void retranslate();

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

    void rebuildSeries();
    // The axes' ranges, with no more ticks than their labels have room for.
    void fitAxes(TChart& c);

    QTabWidget* tabs_ = nullptr;
    std::vector<TChart> charts_;
    std::vector<TRow> rows_;
    std::vector<std::pair<uint64_t, observe::TickCounts>> samples_;
    size_t stride_ = 1;  // every stride-th sample is a point of the series
};

}  // namespace lab
}  // namespace sotrilka
