// Start-up, the command line, the playlist and quitting, by file.
#pragma once

#include <cstdint>
#include <QString>
#include <QStringList>

#include "engine/player.h"

namespace orb {

// text.cpp: the text helpers of the switch grammar.
QString FileListPart(const QString& text);
QString SwitchPart(const QString& text);
QString NthToken(QString& list, const QString& separator, int16_t n);
QString NthField(const QString& text, int16_t n, const QString& separator);
QString TrimBlanks(const QString& text);  // removes leading and trailing blanks (only ' ')

// switches.cpp: reading the switches, and the stored preferences as switches.
QString SettingsToSwitches();

// sequence.cpp: the start-up sequence, the playlist and quitting.
void StartUp(Player& p, const QStringList& arguments);
void InitDefaults(Player& p);
void OpenNextPlaylistEntry(Player& p);
void QuitAll(Player& p);
void MenuEnd(Player& p);  // MnuEnd

}  // namespace orb
