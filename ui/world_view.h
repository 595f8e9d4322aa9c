// The client area of the main window: shows the raster 1:1, its top-left pixel at (1, 1).
#pragma once

#include <QWidget>
#include <cstdint>

#include "world/raster.h"

namespace sotrilka {

class TWorldView : public QWidget {
    Q_OBJECT

  public:
    TWorldView(const TWorld& world, QWidget* parent);

    // ShowWorld's hook. The simulation shows the raster several times a tick, so this
    // only asks for one repaint; the next paint event draws whatever the raster holds then.
    void requestShow();
    static void showHook(void* view) { static_cast<TWorldView*>(view)->requestShow(); }

    uint64_t paints() const { return m_paintCount; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TWorld& m_world;
    bool m_showPending = false;
    uint64_t m_paintCount = 0;
};

}  // namespace sotrilka
