#pragma once

#include <QObject>

// Base of the program's non-visual components: created with an owner, destroyed with it.
class TComponent : public QObject {
public:
    explicit TComponent(QObject* owner) : QObject(owner) {}
};
