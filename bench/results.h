// The benchmark's figures: one cell per movie, figure and player, and the table they make.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bench {

// What one measurement gave: a value (milliseconds, frames per second or megabytes) or a reason.
struct Cell {
  std::optional<double> value;
  QString error;  // "error N: text" or another reason; empty when a value was measured
  QString note;   // remarks shown after the value ("max 12.5; 2 wrong: ...")
  QString Text() const;
};

// Times (ms) of repeated runs with the number of runs whose result was wrong.
struct Samples {
  std::vector<double> values;
  int wrong = 0;       // runs whose position or picture was not the one asked for
  QString firstWrong;  // what the first wrong run showed
  QString error;       // the first failure, when a run failed
  Cell Median() const;
};

// A figure's time allowance: a player that has become very slow or stuck ends the figure early.
class FigureBudget {
 public:
  FigureBudget();
  // True (with a note in `s.error`) once the allowance is used up.
  bool Spent(Samples& s) const;

 private:
  long long startMs_;
};

enum class Figure { kOpen, kSeek, kStepForward, kStepBack, kReverseFps, kPeakMemory, kCount };

struct FigureInfo {
  Figure figure;
  const char* name;       // the row's title
  bool higherIsBetter;    // frames per second: the ratio is turned round
};
const FigureInfo& InfoOf(Figure figure);

// The figures of one movie for both players.
struct MovieResults {
  QString movie;  // the row's label ("MJPEG 640x480 25 fps")
  int height = 0;  // the movie's picture height and rate: the targets depend on them
  double fps = 0;
  Cell orbelle[int(Figure::kCount)];
  Cell mpv[int(Figure::kCount)];
};

// A figure's target for a movie as text, and whether orbelle's figure meets it ("yes", "no", or
// empty when a figure it needs is missing).
struct Target {
  QString text;
  QString met;
};
Target TargetOf(Figure figure, const MovieResults& m);

// The figures of one movie as JSON and back (each movie is measured in a process of its own).
QJsonObject ToJson(const MovieResults& m);
MovieResults MovieResultsFromJson(const QJsonObject& o);

double MedianOf(std::vector<double> values);

// The markdown table of every figure: orbelle, mpv, how many times better orbelle is, the target
// and whether it is met.
QString MarkdownTable(const std::vector<MovieResults>& results, bool withMpv);

}  // namespace bench
