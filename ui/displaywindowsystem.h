// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/activation.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

#include <xcb/xcb.h>

#include <array>
#include <map>
#include <string>

// The display the application runs on, as the activation service asks it.
// On X11, where the keyboard went is the server's word: Qt's own word that a
// window is active comes too soon there, as Qt hears its own
// _NET_ACTIVE_WINDOW request go by and takes it as done.
//
// The player's hand is heard as the X server's raw input, which comes
// whichever window (or window manager's frame) it goes to: a click anywhere,
// and the keys the window manager acts on, told by its take-focus message
// carrying a key's time. Elsewhere than on X11 Qt's activation is the word,
// and no hand is heard.
class DisplayWindowSystem : public QObject, public Activation::WindowSystem, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit DisplayWindowSystem(QObject *parent = nullptr);
    ~DisplayWindowSystem() override;

    void raise(QWidget *window) override;
    void activate(QWidget *window) override;
    bool hasKeyboard(QWidget *window) const override;
    bool isOnScreen(QWidget *window) const override;
    bool reportsFocus() const override { return m_connection != nullptr; }
    quint32 now() const override { return m_latest; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

Q_SIGNALS:
    // The server's FocusIn on one of the program's windows.
    void windowFocused(QWidget *window);
    // The server's MapNotify of one of the program's windows.
    void windowMapped(QWidget *window);
    // The player's hand, at the server's time.
    void playerInput(quint32 time);
    // The program asked the window manager to activate `window` (an
    // application's _NET_ACTIVE_WINDOW), stamped `time`.
    void activationAsked(QWidget *window, quint32 time);
    // Of the player's input, his clicks alone.
    void playerClicked(quint32 time);

private:
    void hearRawInput();
    void noteTime(const xcb_generic_event_t *event);
    void later(quint32 time);
    bool rawInput(const xcb_ge_generic_event_t *event);
    void clientMessage(const xcb_client_message_event_t *message);
    void focusIn(const xcb_focus_in_event_t *event, bool in);
    xcb_atom_t atom(const char *name);
    QByteArray atomName(xcb_atom_t atom) const;

    xcb_connection_t *m_connection;
    quint32 m_latest = 0;
    uint8_t m_inputOpcode = 0;
    // The times of the player's latest keys.
    std::array<quint32, 8> m_keyTimes{};
    size_t m_nextKey = 0;
    std::map<std::string, xcb_atom_t> m_atoms;
};
