#pragma once

// Exploring the figure from the plane, for a class in front of a full-screen plane without the
// panel: the scene's values on a strip, changed with keys or the wheel, and the world window
// fitted to the figure. Every change goes through the panel as the teacher's typing would:
// the field is written, then "Setting" runs, so the panel, the figure, the strip and the
// readout always agree.

#include "ValuesStrip.h"

#include <QObject>
#include <QRectF>
#include <QSize>
#include <QPointer>
#include <QTimer>

class QAction;
class QLabel;
class TControl_Panel;

class TExplore : public QObject
{
    Q_OBJECT

public:
    explicit TExplore(TControl_Panel &panel);

    QAction *StripAction = nullptr;      // "Values strip", V
    QAction *NextAction = nullptr;       // "Next value", Tab
    QAction *PreviousAction = nullptr;   // "Previous value", Shift+Tab
    QAction *UpAction = nullptr;         // "Value up", Up; Shift+Up a fine step
    QAction *DownAction = nullptr;       // "Value down", Down; Shift+Down a fine step
    QAction *FitAction = nullptr;        // "Fit the figure", F

    TValuesStrip *Strip() const { return Values; }

    // Changes a value by whole steps, coarse or fine, as the keys and the wheel do. Returns
    // false, with a note on the plane saying why, when the value stays as it was.
    bool Change(int value, int steps, bool fine);
    // Fits the world window to the figure of the scene in the fields as it will be rolled,
    // then runs "Setting". Returns false, with a note saying why, when nothing was fitted.
    bool Fit();
    // The note shown last on the plane, for as long as it shows.
    QString Note() const;
    // A short note over the plane (on the strip where it shows), gone after a few seconds.
    void ShowNote(const QString &note) { Tell(note); }

private:
    void Follow();
    void Place();
    void Tell(const QString &note);
    bool Refused(int value);

    TControl_Panel &Panel;
    QPointer<TValuesStrip> Values;
    QPointer<QLabel> Told;   // a note where no strip shows
    QTimer NoteTimer;
};

// Writes the scale fields for a world window that shows `extent` whole on a plane of `plane`
// pixels, above the part of its height coveredBelow covers at its foot, rounded outwards as a
// teacher would type them, and the upper y as leaving a scale field computes it.
void FitFields(TControl_Panel &panel, const QRectF &extent, QSize plane, double coveredBelow = 0);

// Adds the strip and the fitting to the panel's plane: their menu items and keys. It lives as
// long as the panel.
TExplore *AttachExplore(TControl_Panel &panel);
