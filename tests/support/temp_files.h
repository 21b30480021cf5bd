// A test fixture that writes files into a folder of its own, removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace orv::test {

class TempFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Writes Bytes to the file Name in the folder and answers its path.
  QString Write(const char* Name, const QByteArray& Bytes) {
    const QString path = dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
  }
};

}  // namespace orv::test
