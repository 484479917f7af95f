#include "bench/results.h"

#include <algorithm>
#include <chrono>

namespace bench {
namespace {

constexpr long long kFigureBudgetMs = 120000;  // the longest one figure may take

constexpr FigureInfo kFigures[] = {
    {Figure::kOpen, "open to first frame (ms)", "no slower than mpv", false},
    {Figure::kSeek, "random exact seek (ms)", "no slower than mpv", false},
    {Figure::kStepForward, "step +1 (ms)", "<= 5 ms", false},
    {Figure::kStepBack, "step -1 (ms)", "<= 5 ms; H.264: 20x mpv", false},
    {Figure::kReverseFps, "reverse play (fps)", "source rate", true},
    {Figure::kPeakMemory, "peak memory (MB)", "<= 600 MB (1080p jog)", false},
};

QString Number(double v) {
  return QString::number(v, 'f', v < 1 ? 3 : v < 10 ? 2 : v < 100 ? 1 : 0);
}

// How many times better orbelle's figure is than mpv's; empty when either is missing.
QString Ratio(const Cell& orbelle, const Cell& mpv, bool higherIsBetter) {
  if (!orbelle.value || !mpv.value || *orbelle.value <= 0 || *mpv.value <= 0) return {};
  const double r = higherIsBetter ? *orbelle.value / *mpv.value : *mpv.value / *orbelle.value;
  return Number(r) + "x";
}

}  // namespace

QString Cell::Text() const {
  if (!value) return error.isEmpty() ? QStringLiteral("n/a") : error;
  return note.isEmpty() ? Number(*value) : QStringLiteral("%1 (%2)").arg(Number(*value), note);
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

Cell Samples::Median() const {
  Cell cell;
  if (values.empty()) {
    cell.error = error.isEmpty() ? QStringLiteral("no runs") : error;
    return cell;
  }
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
  if (now - startMs_ < kFigureBudgetMs) return false;
  if (s.error.isEmpty())
    s.error = QStringLiteral("stopped after %1 s, %2 runs").arg(kFigureBudgetMs / 1000).arg(s.values.size());
  return true;
}

const FigureInfo& InfoOf(Figure figure) { return kFigures[int(figure)]; }

QString MarkdownTable(const std::vector<MovieResults>& results, bool withMpv) {
  QStringList lines;
  lines << (withMpv ? "| movie | figure | orbelle | mpv | orbelle better by | target |"
                    : "| movie | figure | orbelle | target |");
  lines << (withMpv ? "|---|---|---|---|---|---|" : "|---|---|---|---|");
  for (const MovieResults& m : results)
    for (const FigureInfo& f : kFigures) {
      const Cell& o = m.orbelle[int(f.figure)];
      const Cell& p = m.mpv[int(f.figure)];
      if (!o.value && o.error.isEmpty() && !p.value && p.error.isEmpty()) continue;  // not measured
      QStringList row = {m.movie, f.name, o.Text()};
      if (withMpv) row << p.Text() << Ratio(o, p, f.higherIsBetter);
      row << f.target;
      lines << "| " + row.join(" | ") + " |";
    }
  return lines.join('\n') + '\n';
}

}  // namespace bench
