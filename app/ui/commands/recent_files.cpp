/*
 * Keeps the recent project files as a list of names, mirrored in a settings store and in a menu.
 * The constructor loads the list and builds the menu; after that, Add changes the list, writes it
 * out and rebuilds the menu, so the three stay in step. Choosing an item only emits FileChosen,
 * and opening the file is left to the receiver.
 */
#include "app/ui/commands/recent_files.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include <memory>

#include "platform/system/system.h"

namespace orv {

namespace {

std::unique_ptr<QSettings> OpenStore(const QString& File) {
  if (File.isEmpty())
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kSettingsOrganization),
                                       QString::fromLatin1(kSettingsApplication));
  return std::make_unique<QSettings>(File, QSettings::IniFormat);
}

QString Key(int Index) { return QStringLiteral("H%1").arg(Index); }

}  // namespace

TRecentFiles::TRecentFiles(QMenu& Menu, const QString& SettingsFile, QObject* Parent)
    : QObject(Parent), FMenu(Menu), FSettingsFile(SettingsFile) {
  Load();
  Rebuild();
}

void TRecentFiles::Add(const QString& FileName) {
  if (FileName.trimmed().isEmpty()) return;
  // The old entry is removed before the new one goes in front; the other way round, both would go.
  // Names match by exact text, case included.
  FFiles.removeAll(FileName);
  FFiles.prepend(FileName);
  while (FFiles.size() > kMaxEntries) FFiles.removeLast();
  Store();
  Rebuild();
}

void TRecentFiles::Load() {
  FFiles.clear();
  const auto store = OpenStore(FSettingsFile);
  // A store that cannot be read leaves the list empty.
  if (store->status() != QSettings::NoError) return;
  store->beginGroup(QString::fromLatin1(kGroup));
  // A store edited by hand may hold blanks, repeats or values that are no text: they are skipped.
  for (int i = 0; i < kMaxEntries; ++i) {
    // A missing key reads as an empty string and is skipped, so gaps close up: with only H0 and H2
    // stored, the list has two entries, and the next Store writes them as H0 and H1.
    const QString name = store->value(Key(i)).toString();
    if (!name.trimmed().isEmpty() && !FFiles.contains(name)) FFiles.append(name);
  }
  store->endGroup();
}

void TRecentFiles::Store() const {
  const auto store = OpenStore(FSettingsFile);
  store->beginGroup(QString::fromLatin1(kGroup));
  store->remove(QString());  // the whole group: entries past the list's end go
  for (int i = 0; i < FFiles.size(); ++i) store->setValue(Key(i), FFiles[i]);
  store->endGroup();
  store->sync();
}

void TRecentFiles::Rebuild() {
  FMenu.clear();
  for (int i = 0; i < FFiles.size(); ++i) {
    QString shown = FFiles[i];
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // an ampersand of a name is no mnemonic
    // The ampersand before the number makes the digit the item's shortcut key. The name is filled
    // in last, so a "%1" or "%2" inside a path is not taken for a place marker.
    QAction* item = FMenu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    // The item sends the name as stored, without the doubled ampersands, from its own copy that
    // later changes to the list do not touch.
    const QString name = FFiles[i];
    connect(item, &QAction::triggered, this, [this, name] { emit FileChosen(name); });
  }
}

}  // namespace orv
