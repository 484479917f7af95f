// The per-user settings store: text values under an application, a section and a key.
// An INI file per user, $XDG_CONFIG_HOME/<application>/<application>.ini (~/.config when unset),
// one group per section, written atomically.
#pragma once

#include <QString>

namespace ui {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue);
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);
QString SettingsFilePath(const QString& application);

}  // namespace ui
