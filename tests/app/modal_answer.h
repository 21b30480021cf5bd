// Answers the next modal dialog of class T from a single-shot timer: the
// dialog shows, Fill gets it (fills its fields, clicks a button), and the
// test goes on once exec() returns. A dialog of another class (or none) in
// time is a failure; whatever modal dialog is open then is rejected, so
// nothing blocks.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orv::test {

template <class T>
void AnswerModal(std::function<void(T&)> Fill, int TriesLeft = 200) {
  QTimer::singleShot(TriesLeft == 200 ? 0 : 10, [Fill = std::move(Fill), TriesLeft]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    if (T* d = qobject_cast<T*>(w)) {
      Fill(*d);
      return;
    }
    if (TriesLeft > 0) {
      AnswerModal<T>(std::move(Fill), TriesLeft - 1);
      return;
    }
    ADD_FAILURE() << "no modal dialog of the expected class appeared";
    if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
  });
}

}  // namespace orv::test
