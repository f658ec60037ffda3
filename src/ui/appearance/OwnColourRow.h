#pragma once

#include "look/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include <QColorDialog>

namespace qv {

class ThemeStore;

// Turns picked colours into the user's own theme. The theme follows every
// pick at once; the file (and the other process's signal) follows 250 ms
// after the last pick of a burst, and at once on flush(), so a drag through
// the colour dialog saves a handful of times instead of dozens.
class OwnColourSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMs = 250;
    explicit OwnColourSaver(ThemeStore& store, int settle = settleMs, QObject* parent = nullptr);
    ~OwnColourSaver() override;

    // The theme a pick makes from the current one; none for a colour without an RGB form.
    static std::optional<Theme> themeFor(const Theme& current, const QColor& picked, bool isAccent);
    // Shows the pick now and saves it when the burst settles.
    void pick(const QColor& picked, bool isAccent);
    // Saves a pending pick now.
    void flush();
    bool pending() const { return m_pending.has_value(); }
    // Themes written so far.
    int saves() const { return m_saves; }

private:
    QPointer<ThemeStore> m_store;
    std::optional<Theme> m_pending;
    QTimer m_settle;
    int m_saves = 0;
};

// One colour well: the colour on a rounded swatch; a click opens the colour
// dialog (no opacity) whose every change is a pick.
class ColourWell : public QAbstractButton {
    Q_OBJECT
public:
    ColourWell(const QString& label, const Theme& chrome, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    QColorDialog* dialog() const { return m_dialog; }
    QSize sizeHint() const override { return {38, 22}; }

signals:
    void picked(const QColor& colour);
    void finished(bool accepted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    QString m_label;
    Theme m_chrome;
    QColor m_colour;
    QPointer<QColorDialog> m_dialog;
};

// "Your own colours": accent and background wells with a pipette each. Every
// pick becomes the current theme (id "own"); while it is current the row is
// outlined in the accent.
class OwnColourRow : public QWidget {
    Q_OBJECT
public:
    OwnColourRow(ThemeStore& store, const Theme& chrome, QWidget* parent = nullptr);
    ~OwnColourRow() override;

    ColourWell* accentWell() const { return m_accent; }
    ColourWell* backgroundWell() const { return m_background; }
    OwnColourSaver& saver() { return m_saver; }
    bool outlined() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* well(const QString& caption, bool isAccent, ColourWell*& out);
    void refresh();

    QPointer<ThemeStore> m_store;
    Theme m_chrome;
    OwnColourSaver m_saver;
    ColourWell* m_accent = nullptr;
    ColourWell* m_background = nullptr;
    std::optional<Theme> m_before;
};

} // namespace qv
