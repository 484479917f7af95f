/*
 * Holds the arithmetic and the text of the comparison: samples are reduced to a median cell, cells
 * are judged against targets, and movies become rows of a Markdown table. Results can also pass
 * through JSON and back without losing the difference between a missing value and zero. The
 * figure's enum number is the index everywhere, in the cell arrays, the JSON arrays and the table
 * of names, so their orders must agree.
 */
#include "bench/results.h"

#include <QJsonArray>

#include <algorithm>
#include <chrono>

namespace bench {
namespace {

constexpr long long kFigureBudgetMs = 120000;  // the longest one figure may take

// InfoOf indexes this table by enum number, so the rows must stay in the order of Figure.
constexpr FigureInfo kFigures[] = {
    {Figure::kOpen, "open to first frame (ms)", false},
    {Figure::kSeek, "random exact seek (ms)", false},
    {Figure::kStepForward, "step +1 (ms)", false},
    {Figure::kStepBack, "step -1 (ms)", false},
    {Figure::kReverseFps, "reverse play (fps)", true},
    {Figure::kPeakMemory, "peak memory (MB)", false},
};

constexpr int kHdHeight = 1080, kUhdHeight = 2160;
constexpr double kStepMs = 5, kUhdStepBackMs = 15;    // the longest step
constexpr double kHdMemoryOverMpv = 1.2;              // peak memory from 1080p up: times mpv's
constexpr double kSmallMemoryOverMpvMb = 100;         // below: MB more than mpv's
constexpr double kReverseShare = 0.95;                // reverse play: of the source rate at least

QString Number(double v) {
  // Keeps about three significant digits: 0.1234 becomes 0.123, 5.678 becomes 5.68, 56.78 becomes
  // 56.8 and 567.8 becomes 568.
  return QString::number(v, 'f', v < 1 ? 3 : v < 10 ? 2 : v < 100 ? 1 : 0);
}

// How many times better orbelle's figure is than mpv's; empty when either is missing.
QString Ratio(const Cell& orbelle, const Cell& mpv, bool higherIsBetter) {
  // Zero and negative figures give no ratio either, which also rules out a division by zero.
  if (!orbelle.value || !mpv.value || *orbelle.value <= 0 || *mpv.value <= 0) return {};
  // Above 1 means orbelle is better in both directions: 5 ms against 10 ms and 60 fps against 30
  // fps each give 2.00x.
  const double r = higherIsBetter ? *orbelle.value / *mpv.value : *mpv.value / *orbelle.value;
  return Number(r) + "x";
}

QJsonObject CellToJson(const Cell& c) {
  QJsonObject o{{"error", c.error}, {"note", c.note}};
  // The key is left out when there is no value, and CellFromJson relies on that to restore an
  // empty one.
  if (c.value) o["value"] = *c.value;
  return o;
}

Cell CellFromJson(const QJsonObject& o) {
  Cell c;
  if (o.contains("value")) c.value = o["value"].toDouble();
  c.error = o["error"].toString();
  c.note = o["note"].toString();
  return c;
}

QString Met(bool met) { return met ? QStringLiteral("yes") : QStringLiteral("no"); }

}  // namespace

// The target's text is filled in even when a figure is missing; met is then left unset, so a
// missing measurement counts neither as a pass nor as a failure.
Target TargetOf(Figure figure, const MovieResults& m) {
  const std::optional<double>& o = m.orbelle[int(figure)].value;
  const std::optional<double>& p = m.mpv[int(figure)].value;
  Target t;
  switch (figure) {
    case Figure::kOpen:
    case Figure::kSeek:
      t.text = QStringLiteral("<= mpv");
      if (o && p) t.met = Met(*o <= *p);
      break;
    case Figure::kStepForward:
    case Figure::kStepBack: {
      // Only the backward step gets the wider limit, and only from 2160 lines up: 15 ms instead of
      // 5.
      const double limit = figure == Figure::kStepBack && m.height >= kUhdHeight ? kUhdStepBackMs : kStepMs;
      t.text = QStringLiteral("<= %1 ms").arg(limit);
      if (o) t.met = Met(*o <= limit);
      break;
    }
    case Figure::kReverseFps:
      t.text = QStringLiteral("source rate (%1)").arg(m.fps);
      // A 30 fps movie passes from 28.5 fps on.
      if (o) t.met = Met(*o >= m.fps * kReverseShare);
      break;
    case Figure::kPeakMemory:
      // Large movies are held to a factor, small ones to a fixed margin. If mpv peaks at 200 MB,
      // the limit is 240 MB at 1080 lines and 300 MB at 720.
      if (m.height >= kHdHeight) {
        t.text = QStringLiteral("<= %1x mpv").arg(kHdMemoryOverMpv);
        if (o && p) t.met = Met(*o <= *p * kHdMemoryOverMpv);
      } else {
        t.text = QStringLiteral("<= mpv + %1 MB").arg(kSmallMemoryOverMpvMb);
        if (o && p) t.met = Met(*o <= *p + kSmallMemoryOverMpvMb);
      }
      break;
    case Figure::kCount:
      break;
  }
  return t;
}

QString Cell::Text() const {
  if (!value) return error.isEmpty() ? QStringLiteral("n/a") : error;
  return note.isEmpty() ? Number(*value) : QStringLiteral("%1 (%2)").arg(Number(*value), note);
}

QJsonObject ToJson(const MovieResults& m) {
  QJsonArray orbelle, mpv;
  for (int f = 0; f < int(Figure::kCount); ++f) {
    orbelle.append(CellToJson(m.orbelle[f]));
    mpv.append(CellToJson(m.mpv[f]));
  }
  return {{"movie", m.movie}, {"height", m.height}, {"fps", m.fps}, {"orbelle", orbelle}, {"mpv", mpv}};
}

MovieResults MovieResultsFromJson(const QJsonObject& o) {
  MovieResults m;
  m.movie = o["movie"].toString();
  m.height = o["height"].toInt();
  m.fps = o["fps"].toDouble();
  const QJsonArray orbelle = o["orbelle"].toArray(), mpv = o["mpv"].toArray();
  for (int f = 0; f < int(Figure::kCount); ++f) {
    // Past the end of a short array, at() gives an undefined value, which turns into a cell
    // without value or error.
    m.orbelle[f] = CellFromJson(orbelle.at(f).toObject());
    m.mpv[f] = CellFromJson(mpv.at(f).toObject());
  }
  return m;
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured.
double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  // An even count averages the middle two: 10, 20, 30 and 100 give 25.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

Cell Samples::Median() const {
  Cell cell;
  if (values.empty()) {
    cell.error = error.isEmpty() ? QStringLiteral("no runs") : error;
    return cell;
  }
  // Once there is at least one sample, an error no longer hides the figure; it is added to the
  // note instead.
  cell.value = MedianOf(values);
  QStringList notes;
  if (values.size() > 1) {
    double sum = 0;
    for (double v : values) sum += v;
    notes << QStringLiteral("mean %1, max %2")
                 .arg(Number(sum / values.size()), Number(*std::max_element(values.begin(), values.end())));
  }
  if (wrong) notes << QStringLiteral("%1 wrong: %2").arg(wrong).arg(firstWrong);
  if (!error.isEmpty()) notes << error;
  cell.note = notes.join("; ");
  return cell;
}

FigureBudget::FigureBudget()
    : startMs_(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count()) {}

bool FigureBudget::Spent(Samples& s) const {
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
  // Nothing is interrupted here: the budget takes effect only when a caller asks, so a run in
  // progress can go past it.
  if (now - startMs_ < kFigureBudgetMs) return false;
  // An earlier error is kept, as it says more than the time limit does.
  if (s.error.isEmpty())
    s.error = QStringLiteral("stopped after %1 s, %2 runs").arg(kFigureBudgetMs / 1000).arg(s.values.size());
  return true;
}

const FigureInfo& InfoOf(Figure figure) { return kFigures[int(figure)]; }

QString MarkdownTable(const std::vector<MovieResults>& results, bool withMpv) {
  QStringList lines;
  lines << (withMpv ? "| movie | figure | orbelle | mpv | orbelle better by | target | met |"
                    : "| movie | figure | orbelle | target | met |");
  lines << (withMpv ? "|---|---|---|---|---|---|---|" : "|---|---|---|---|---|");
  for (const MovieResults& m : results)
    for (const FigureInfo& f : kFigures) {
      const Cell& o = m.orbelle[int(f.figure)];
      const Cell& p = m.mpv[int(f.figure)];
      // A failed measurement still gets its row, because its error is set.
      if (!o.value && o.error.isEmpty() && !p.value && p.error.isEmpty()) continue;  // not measured
      QStringList row = {m.movie, f.name, o.Text()};
      // These two cells must match the extra columns of the header above.
      if (withMpv) row << p.Text() << Ratio(o, p, f.higherIsBetter);
      const Target target = TargetOf(f.figure, m);
      row << target.text << target.met;
      lines << "| " + row.join(" | ") + " |";
    }
  return lines.join('\n') + '\n';
}

}  // namespace bench
