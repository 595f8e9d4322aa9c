// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the raster, the menu bar, the settings panel, the picture dialog and
// the timer that drives the tick. It owns the simulation and leaves every rule to the core.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <string>

#include "world/simulation.h"

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace sotrilka {

class TWorldView;

class Tsotrilka_form : public QMainWindow {
    Q_OBJECT

  public:
    explicit Tsotrilka_form(TProgram program, QWidget* parent = nullptr);
    ~Tsotrilka_form() override;

    TSimulation& simulation() { return m_sim; }
    const TWorldView* worldView() const { return m_view; }
    bool isActivated() const { return m_activated; }

    // Event handlers, named for the control and its event.
    void FormActivate();
    void FormClose();
    void Spus1Click();
    void Zastav1Click();
    void Reset1Click();
    void Prosted1Click();
    void Nastaven1Click();
    void BitBtn1Click();
    void ScrollBar1Change(int p);
    void ScrollBar2Change(int p);
    void ScrollBar3Change(int p);
    void ScrollBar4Change(int p);
    void ScrollBar5Change(int p);
    void ScrollBar6Change(int p);
    void ScrollBar7Change(int p);
    void ScrollBar8Change(int p);
    void ScrollBar9Change(int p);
    void ScrollBar10Change(int p);
    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void buildSettingsPanel();
    void settingChanged(int scrollBar, int p);
    // Loads a picture and reseeds the world; on failure shows why and changes nothing.
    bool loadWorld(const std::string& fileName);
    // After a tick or a command that resets: the view is asked to draw when the
    // simulation showed the world since the last look.
    void showIfAsked();

    TSimulation m_sim;
    uint64_t m_shownAt = 0;           // the simulation's ShowCount at the last look
    bool m_activationQueued = false;  // the first show has asked for FormActivate
    bool m_activated = false;         // FormActivate has run: the tick may run
    QString m_lastPicture;            // the file the picture dialog offers: the last confirmed

    TWorldView* m_view = nullptr;
    QAction* Spus1 = nullptr;
    QAction* Zastav1 = nullptr;
    QAction* Reset1 = nullptr;
    QAction* Prosted1 = nullptr;
    QAction* Nastaven1 = nullptr;
    QGroupBox* Nastaveni = nullptr;
    std::array<QScrollBar*, 10> m_scrollBars{};  // ScrollBar1..ScrollBar10
    std::array<QLabel*, 10> m_valueLabels{};     // the value label of each scroll bar
    QPushButton* BitBtn1 = nullptr;
    QFileDialog* OpenPictureDialog1 = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace sotrilka
