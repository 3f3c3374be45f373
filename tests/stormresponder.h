// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's responder: answers the boxes and pop-ups that the
// program opens, or leaves a box open while more events run.
#include "stormevent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

// Answers whatever modal box or pop-up menu is open, as the event's answer
// stream says: any of its buttons or items, or Esc.
class Responder : public QObject
{
public:
    Responder()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &Responder::answerOpen);
        m_timer.start();
    }

    void arm(quint64 answer)
    {
        m_random = Random{answer};
        m_last = nullptr;
        m_tries = 0;
        m_keptOpen.removeAll(nullptr);
        log.clear();
    }

    // What belongs to the event being answered, kept aside while others run.
    struct State {
        Random random;
        QPointer<QWidget> last;
        int tries;
        QStringList log;
    };
    State state() const { return {m_random, m_last, m_tries, log}; }
    void restore(const State &s)
    {
        m_random = s.random;
        m_last = s.last;
        m_tries = s.tries;
        log = s.log;
    }

    // A box the storm leaves open while the player goes on in other windows:
    // `whileOpen` runs that many more events, then the box gets its answer.
    std::function<void(int)> whileOpen;
    QList<QPointer<QWidget>> leftOpen;

    bool isLeftOpen(const QWidget *w) const
    {
        return std::any_of(leftOpen.begin(), leftOpen.end(), [w](const QPointer<QWidget> &p) { return p == w; });
    }

    // The box or pop-up waiting for an answer now, if any.
    static QWidget *openNow()
    {
        QWidget *open = QApplication::activePopupWidget();
        return open ? open : QApplication::activeModalWidget();
    }

    // An answer, or the events run while a box is left open, is on its way.
    bool busy() const { return m_pending; }

    bool somethingOpen() const
    {
        QWidget *open = openNow();
        return open && !isLeftOpen(open);
    }

    // Picks the answer at once but gives it from a posted event, not from
    // inside this timer's handler: a timer does not fire again while its
    // handler runs, and the answer may open another box (the About box from
    // the "Ayuda" menu) that needs answering in turn.
    void answerOpen()
    {
        if (m_pending)
            return;
        QWidget *open = openNow();
        if (!open || !open->isVisible() || isLeftOpen(open))
            return;
        if (open != m_last) {
            m_last = open;
            m_tries = 0;
        }
        // A box may stay open a while: a box that runs a loop of its own runs
        // these events in it. A pop-up (a menu, a list's drop-down) does not:
        // it holds the mouse and keyboard, and the next click elsewhere closes it.
        const bool popup = open == QApplication::activePopupWidget();
        if (whileOpen && !popup && !m_keptOpen.contains(open) && m_random.percent(25)) {
            const int events = 1 + m_random.below(4);
            log << QStringLiteral("left \"%1\" open for %2 events").arg(open->windowTitle()).arg(events);
            m_keptOpen << open;
            leftOpen << open;
            m_pending = true;
            QPointer<QWidget> box(open);
            QMetaObject::invokeMethod(this, [this, box, events] {
                m_pending = false; // the events' own boxes and pop-ups need answers
                whileOpen(events);
                leftOpen.removeAll(box);
                leftOpen.removeAll(nullptr);
            }, Qt::QueuedConnection);
            return;
        }
        std::function<void()> act;
        if (++m_tries > 20) { // it will not go: close it
            log << QStringLiteral("closed a stuck \"%1\"").arg(open->windowTitle());
            act = [open] { open->close(); };
        } else {
            act = answer(open);
        }
        m_pending = true;
        QPointer<QWidget> alive(open);
        QMetaObject::invokeMethod(this, [this, alive, act] {
            m_pending = false;
            if (alive && alive->isVisible())
                act();
        }, Qt::QueuedConnection);
    }

    QStringList log;

private:
    std::function<void()> answer(QWidget *open)
    {
        if (open == QApplication::activePopupWidget()) {
            auto *menu = qobject_cast<QMenu *>(open);
            QList<QAction *> items;
            if (menu) {
                for (QAction *a : menu->actions()) {
                    if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                        items << a;
                }
            }
            const int pick = m_random.below(int(items.size()) + 1);
            if (pick < items.size()) {
                log << QStringLiteral("chose \"%1\"").arg(items[pick]->text());
                const QPoint at = menu->actionGeometry(items[pick]).center();
                return [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at); };
            }
            log << QStringLiteral("dismissed the pop-up");
            return [open] { QTest::keyClick(open, Qt::Key_Escape); };
        }
        if (auto *box = qobject_cast<QMessageBox *>(open)) {
            const QList<QAbstractButton *> buttons = box->buttons();
            const int pick = m_random.below(int(buttons.size()) + 1);
            const QString asked = box->text().left(40);
            if (pick < buttons.size()) {
                const QMessageBox::StandardButton which = box->standardButton(buttons[pick]);
                log << QStringLiteral("answered %1 to \"%2…\"")
                           .arg(which == QMessageBox::Yes ? "Yes" : which == QMessageBox::No ? "No" : "Ok", asked);
                QAbstractButton *button = buttons[pick];
                return [button] { button->click(); };
            }
            log << QStringLiteral("pressed Esc on \"%1…\"").arg(asked);
            return [box] { QTest::keyClick(box, Qt::Key_Escape); };
        }
        // Any other box (the About box): one of its buttons, Esc, or its close button.
        const QList<QPushButton *> buttons = open->findChildren<QPushButton *>();
        const int pick = m_random.below(int(buttons.size()) + 2);
        if (pick < buttons.size()) {
            log << QStringLiteral("pressed \"%1\" on \"%2\"").arg(buttons[pick]->text(), open->windowTitle());
            // Not with the mouse: the storm may hold a button down elsewhere.
            QPointer<QPushButton> button = buttons[pick];
            return [button] {
                if (button)
                    button->click();
            };
        }
        if (pick == buttons.size()) {
            log << QStringLiteral("pressed Esc on \"%1\"").arg(open->windowTitle());
            return [open] { QTest::keyClick(open, Qt::Key_Escape); };
        }
        log << QStringLiteral("closed \"%1\"").arg(open->windowTitle());
        return [open] { open->windowHandle()->close(); };
    }

    QTimer m_timer;
    Random m_random{0};
    QList<QPointer<QWidget>> m_keptOpen; // each box is left open once at most
    QPointer<QWidget> m_last;
    int m_tries = 0;
    bool m_pending = false;
};
