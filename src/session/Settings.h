#pragma once
// The program's settings: section "Q7305" of Q7305.INI in the program folder, read
// with the profile-reader rules of IniFile. Pass phrases and passwords live here,
// never in the code.

#include <QString>

namespace q7305 {

inline constexpr auto kIniFileName = "Q7305.INI";
inline constexpr auto kIniSection = "Q7305";

// Full path of Q7305.INI in the program folder.
QString settingsFilePath();
// The value of `key`, or `defaultValue` when the file, the key or its value is missing.
QString setting(const QString& key, const QString& defaultValue = QString());

}  // namespace q7305
