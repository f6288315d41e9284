#pragma once

// Whether a window shows its controls whole: each control a user works with (buttons, check
// boxes, choosers, number boxes, sliders, text fields) that is shown lies wholly within the
// window and every part of it that holds it, within a given area of the screen, and is no
// smaller than it needs; controls in tabs are looked at with their tab chosen. UI thread.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QSlider>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <functional>

inline bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QSlider*>(w) ||
           (qobject_cast<const QLineEdit*>(w) &&
            !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()));
}

inline QString ControlName(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
        return b->text();
    }
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The controls shown now in the window that are cut off (by the window, a part of it or the
// edge of `area`, in global coordinates) or squeezed below their least size; those looked at
// are added to `seen`.
inline QStringList CutControlsNow(QWidget& window, const QRect& area, QSet<const QWidget*>& seen) {
    QStringList cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!IsControl(w) || !w->isVisible() || w->window() != &window) {
            continue;
        }
        seen.insert(w);
        const QRect whole(w->mapToGlobal(QPoint(0, 0)), w->size());
        QRect shown = whole;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
            if (p->isWindow()) {
                break;
            }
        }
        const QSize least = w->minimumSizeHint();
        const bool squeezed = w->width() < least.width() || w->height() < least.height();
        if ((shown != whole || !area.contains(whole) || squeezed) &&
            !cut.contains(ControlName(w))) {
            cut << ControlName(w);
        }
    }
    return cut;
}

// Looks at the window as it is, then with each other tab of each shown tab widget chosen in
// turn (the tab chosen before is chosen again after), calling `look` with the tab's name.
inline void InEveryTab(QWidget& window, const std::function<void(const QString& tab)>& look) {
    look(QString());
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) {
            continue;
        }
        const int chosen = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i != chosen) {
                tabs->setCurrentIndex(i);
                QTest::qWait(50); // the page's layout comes at the next turn of the event loop
                look(tabs->tabText(i));
            }
        }
        tabs->setCurrentIndex(chosen);
    }
}

// The controls cut off or squeezed in any tab; `seen` counts those looked at.
inline QStringList CutControls(QWidget& window, const QRect& area,
                               QSet<const QWidget*>* seen = nullptr) {
    QSet<const QWidget*> looked;
    QStringList cut;
    InEveryTab(window, [&](const QString&) {
        for (const QString& name : CutControlsNow(window, area, looked)) {
            if (!cut.contains(name)) {
                cut << name;
            }
        }
    });
    if (seen) {
        *seen = looked;
    }
    return cut;
}
