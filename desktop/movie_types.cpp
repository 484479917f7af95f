// The table of movie files the device opens (FFmpeg's demuxers for pictures with or without
// sound), as extensions and MIME types.
#include "desktop/movie_types.h"

#include <iterator>

namespace desk {
namespace {

struct MovieType {
  const char* extension;
  const char* mime;
};

// The file kinds people play, most common first within each family.
constexpr MovieType kMovieTypes[] = {
    {"avi", "video/x-msvideo"},
    {"mpg", "video/mpeg"},     {"mpeg", "video/mpeg"},  {"mpe", "video/mpeg"},
    {"m1v", "video/mpeg"},     {"m2v", "video/mpeg"},   {"vob", "video/mpeg"},
    {"mp4", "video/mp4"},      {"m4v", "video/mp4"},
    {"mov", "video/quicktime"}, {"qt", "video/quicktime"},
    {"3gp", "video/3gpp"},     {"3g2", "video/3gpp2"},
    {"mkv", "video/x-matroska"}, {"webm", "video/webm"},
    {"wmv", "video/x-ms-wmv"}, {"asf", "video/x-ms-asf"},
    {"ts", "video/mp2t"},      {"m2ts", "video/mp2t"},  {"mts", "video/mp2t"},
    {"flv", "video/x-flv"},
    {"ogv", "video/ogg"},
    {"dv", "video/dv"},
    {"mxf", "application/mxf"},
};

// The sound files the device plays (a movie without pictures): the open dialog lists them after
// the movies; the desktop entry does not offer the player for them.
constexpr const char* kSoundExtensions[] = {
    "wav", "mp3", "ogg", "oga", "opus", "flac", "m4a", "aac", "wma", "aif", "aiff", "mka", "ac3",
};

}  // namespace

QStringList MovieExtensions() {
  QStringList out;
  for (const MovieType& t : kMovieTypes) out.append(QString::fromLatin1(t.extension));
  return out;
}

QStringList MovieMimeTypes() {
  QStringList out;
  for (const MovieType& t : kMovieTypes) {
    const QString mime = QString::fromLatin1(t.mime);
    if (!out.contains(mime)) out.append(mime);
  }
  return out;
}

QStringList SoundExtensions() {
  QStringList out;
  for (const char* e : kSoundExtensions) out.append(QString::fromLatin1(e));
  return out;
}

QString ExtensionPatternsBeyond(const QStringList& known) {
  QStringList patterns;
  for (const QString& e : MovieExtensions() + SoundExtensions()) {
    if (!known.contains(e, Qt::CaseInsensitive)) patterns.append(QStringLiteral("*.") + e);
  }
  return patterns.join(u';');
}

}  // namespace desk
