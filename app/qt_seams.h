/*
 * Supplies the Qt-backed implementations of the dialog, shell, random-number and clock interfaces
 * the rest of the program calls through. QtDialogs keeps an owner widget that must be set with
 * setOwner, and StdRandom and SystemClock are independent.
 */
#pragma once
// The real Qt implementations of the seams.
#include "common/seams.h"

#include <QPointer>
#include <QWidget>
#include <random>

namespace qv {

// Turns the texts' "\r\n" and "\r" into the line breaks a widget shows.
QString ForDisplay(const QString& text);

class QtDialogs : public Dialogs {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& nameFilter) override;

private:
    // A QPointer reads as null once the owner widget is destroyed, instead of dangling.
    QPointer<QWidget> m_owner;
};

class QtShell : public Shell {
public:
    bool openUrl(const QUrl& url) override;
};

class StdRandom : public RandomSource {
public:
    void seed(quint64 value) override { m_engine.seed(value); }
    // The result lies in the distribution's half-open range [0, 1).
    double uniform() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    // Seeded once from std::random_device, so an engine that is never seeded still differs between
    // runs; seed() replaces that state.
    std::mt19937_64 m_engine{std::random_device{}()};
};

class SystemClock : public Clock {
public:
    QTime timeOfDay() override { return QTime::currentTime(); }
};

}  // namespace qv
