// The recent-files list: at most six project files, newest first, kept in the
// settings store between sessions (group "Form1.MRUList", values "H0" to "H5")
// and shown as numbered items of a sub-menu. The sub-menu stays in the menu
// when the list is empty.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace orv {

class TRecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxEntries = 6;
  static constexpr const char* kGroup = "Form1.MRUList";

  // Shows the list in Menu and reads it from the settings file SettingsFile;
  // an empty name means the program's own settings store.
  TRecentFiles(QMenu& Menu, const QString& SettingsFile = QString(), QObject* Parent = nullptr);

  const QStringList& Files() const { return FFiles; }
  // FileName becomes the newest entry; an entry of the same name moves to the
  // front, and the oldest of more than six is dropped. Blank names are ignored.
  void Add(const QString& FileName);

 signals:
  // A numbered item was chosen.
  void FileChosen(const QString& FileName);

 private:
  void Load();
  void Store() const;
  void Rebuild();

  QMenu& FMenu;
  QString FSettingsFile;
  QStringList FFiles;
};

}  // namespace orv
