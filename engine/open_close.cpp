// Opening and closing the movie under the alias MovieFile, the open dialog, the lit and dark looks
// of the panel, the video-property command, and the path helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <QCoreApplication>
#include <QDir>

#include "engine/engine.h"
#include "panel/panel.h"
#include "desktop/movie_types.h"
#include "mci/grammar.h"
#include "mci/mci.h"
#include "platform/dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "startup/startup.h"
#include "video/video.h"

namespace orb {
namespace {

// The open dialog's file types, in the order the dialog lists them. The first also lists every
// other kind of movie the device opens, after its own five.
QString MovieFilter() {
  const QStringList own = {QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mps"),
                           QStringLiteral("mpv"), QStringLiteral("vbs")};
  return QStringLiteral("ORBLFiles(Avi,Mpeg)|*.avi;*.mpg;*.mps;*.mpv;*.vbs;") +
         desk::ExtensionPatternsBeyond(own) +
         QStringLiteral("|Video for Windows(*.avi)|*.avi|MPEG Player|*.mpg;*.mps;*.mpv;*.vbs|") +
         QCoreApplication::translate("Orbelle", "その他") + QStringLiteral("|*.*");
}
QString OpenFailedText() {
  return QCoreApplication::translate("Orbelle", "コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL");
}
const QString kMessageTitle = QStringLiteral("Orbelle");
constexpr int kNameLabelLength = 50;  // the file-name label shows at most this many characters
constexpr int kExtensionLength = 3;   // characters of the extension that name the device kind

// Panel colours (0x00BBGGRR).
constexpr uint32_t kDisplayLit = 0x0000FF00;   // "Now"/"Frame" with a movie
constexpr uint32_t kDisplayDark = 0x00004000;  // the same without one
constexpr uint32_t kVolumeLit = 0x000000FF;    // "L"/"R" sounding
constexpr uint32_t kVolumeDark = 0x00000080;   // "L"/"R" muted or no movie
constexpr uint32_t kMarkDark = 0x00008080;     // "A" and "B" without a movie
constexpr uint32_t kSectionDark = 0x00404000;  // "⇔" without a movie

// Volumes: the whole part of the device's answer (fraction dropped toward minus infinity).
int16_t QueryVolume(const QString& command) {
  QString answer;
  mci::mciSendStringA(command, answer);
  const double v = std::floor(ReadDecimal(answer));
  return int16_t(std::clamp<double>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// A "where" query: fields 3 and 4 as width and height; a field without a number reads as 0.
void QuerySize(const QString& command, int32_t& width, int32_t& height) {
  QString answer;
  mci::mciSendStringA(command, answer);
  WhereRect rect;
  ReadWhere(answer, rect);
  width = rect.w;
  height = rect.h;
}

// a - b, kept within 32 bits whatever the device answered.
int32_t Difference(int32_t a, int32_t b) {
  return int32_t(std::clamp<int64_t>(int64_t(a) - b, INT32_MIN, INT32_MAX));
}

void QueryWindowSizes(PlayerState& st) {
  QuerySize(QStringLiteral("where MovieFile window "), st.WinWidth, st.WinHeight);
  QuerySize(QStringLiteral("where MovieFile source max "), st.SourceWidth, st.SourceHeight);
  st.FrameExtraX = Difference(st.WinWidth, st.SourceWidth);
  st.FrameExtraY = Difference(st.WinHeight, st.SourceHeight);
}

// The device's volumes at open: kept to be put back at close, and the levels in force.
void QueryVolumes(PlayerState& st) {
  st.SysVolLeft = st.VolLeft = QueryVolume(QStringLiteral("status MovieFile Left volume"));
  st.SysVolRight = st.VolRight = QueryVolume(QStringLiteral("status MovieFile Right volume"));
}

void ShowOpenVolumes(Player& p) {
  DrawVolume(p, 1, p.st.SysVolLeft);
  DrawVolume(p, 3, p.st.SysVolRight);
  if (p.win.form1) p.win.form1->PicVol.SetScale(1000, 150);  // a column is a volume
}

void ShowFileName(Player& p, QString& path) {
  Form1* f = p.win.form1;
  if (!f) return;
  f->File1.InitDir = FolderOfPath(path);
  f->Label4.SetCaption(FileNameOfPath(p, path));
  f->Label3.SetCaption(FileNameOfPath(p, path));
}

void SetPropertyEntry(Player& p, bool enabled) {
  if (p.win.form2 && p.win.form2->MnuProperty) p.win.form2->MnuProperty->setEnabled(enabled);
}

void SetBusy(Player& p, bool busy) {
  if (p.win.form1) p.win.form1->SetBusyCursor(busy);
}

// The open failed and the device's box has been shown: the real reason, then the player's own.
int16_t ReportOpenFailure(Player& p) {
  ReportUnopenable(p, mci::mciGetErrorStringA(0));
  return 0;
}

void ShowNoMovieLook(Player& p, Form1& f) {
  f.Label3.SetCaption(QString());
  f.Label4.SetCaption(QString());
  f.Label5.SetForeColor(kDisplayDark);
  f.Label6.SetForeColor(kDisplayDark);
  f.Text1.SetText(QString());
  f.Text2.SetText(QString());
  f.Picture2.Cls();
  f.Label8.SetForeColor(kMarkDark);
  f.Label10.SetForeColor(kMarkDark);
  f.Label9.SetForeColor(kSectionDark);
  f.ImageCapture.SetPicture(f.ImgCaptureOff.Picture());
  f.Image7.SetPicture(f.ImgAllOff.Picture());
  DrawVolume(p, 2, 0);
  f.LblVolLeft.SetForeColor(kVolumeDark);
  f.LblVolRight.SetForeColor(kVolumeDark);
  p.st.SectionRepeat = 0;
}

void ShowMovieOpenLook(Form1& f) {
  f.Label5.SetForeColor(kDisplayLit);
  f.Label6.SetForeColor(kDisplayLit);
  f.ImageCapture.SetPicture(f.ImgCaptureOn.Picture());
  f.Image7.SetPicture(f.ImgAllOn.Picture());
  f.LblVolLeft.SetForeColor(kVolumeLit);
  f.LblVolRight.SetForeColor(kVolumeLit);
}

void PutBackVolumes(Player& p) {
  mci::mciExecute(QStringLiteral("setaudio MovieFile left volume to ") + QString::number(p.st.SysVolLeft) +
                  QStringLiteral(" wait "));
  mci::mciExecute(QStringLiteral("setaudio MovieFile right volume to ") + QString::number(p.st.SysVolRight) +
                  QStringLiteral(" wait "));
  DrawVolume(p, 1, p.st.SysVolLeft);
  DrawVolume(p, 3, p.st.SysVolRight);
}

// Whether the device plays the movie backward, winds and seeks it exactly, as for AVI files.
bool CanReverse() {
  QString answer;
  if (mci::mciSendStringA(QStringLiteral("capability MovieFile can reverse"), answer) != 0) return false;
  return answer.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// The text behind the last "/" of a path (the whole path when it has none).
QString NamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

}  // namespace

void ReportUnopenable(Player& p, const QString& reason) {
  SetBusy(p, false);
  ui::CurrentDialogs().Message(reason, ui::Icon::Exclamation, kMessageTitle);
  ui::CurrentDialogs().Message(OpenFailedText(), ui::Icon::Exclamation, kMessageTitle);
}

int16_t OpenMovie(Player& p, QString& path) {
  const QString open = QStringLiteral("open ") + mci::QuotedName(path) + QStringLiteral(" alias MovieFile style overlapped");
  if (mci::mciExecute(open) == 0) return ReportOpenFailure(p);
  ShowFileName(p, path);
  p.st.DeviceKind = ExtensionOfPath(path);
  if (CanReverse()) p.st.DeviceKind = QStringLiteral("AVI");  // every function, as TryMpeg gives
  const bool avi = p.st.DeviceKind == QStringLiteral("AVI");
  if (avi) mci::mciExecute(QStringLiteral("set MovieFile seek exactly on"));
  QueryWindowSizes(p.st);
  QueryVolumes(p.st);
  ShowOpenVolumes(p);
  p.st.FileOpen = 1;
  SetControlsActive(p, 1);
  SetPropertyEntry(p, true);
  PlaceOpenedVideoWindow(p);
  if (avi) mci::mciExecute(QStringLiteral("set MovieFile speed ") + QString::number(p.st.Speed));
  return 1;
}

void QueryLength(Player& p) {
  QString answer;
  mci::mciSendStringA(QStringLiteral("status MovieFile length"), answer);
  p.st.TotalLength = ReadNumber(answer);
  p.study.LengthFinal = !p.study.DeviceFinalLength;  // the poll asks whether it is final
}

void ShowMovieWindow(Player& p) {
  ShowLength(p, p.st.TotalLength);
  if (p.st.DeviceKind.compare(QStringLiteral("CDA"), Qt::CaseInsensitive) == 0) return;  // CD audio: no window
  mci::mciExecute(QStringLiteral("realize MovieFile normal"));
  mci::mciExecute(QStringLiteral("window MovieFile state show"));
}

void SetControlsActive(Player& p, int16_t state) {
  Form1* f = p.win.form1;
  if (!f) return;
  if (state == 0) ShowNoMovieLook(p, *f);
  if (state == 1) ShowMovieOpenLook(*f);
}

void CloseMovie(Player& p) {
  if (p.st.Stopped == 0) StopMovie(p);
  if (p.st.FileOpen == 0) return;
  PutBackVolumes(p);
  PlayMovie(p);
  mci::mciExecute(QStringLiteral("close MovieFile wait"));
  p.st.FileOpen = 0;
  SetControlsActive(p, 0);
  SetPropertyEntry(p, false);
}

void OpenFromDialog(Player& p) {
  if (p.st.FileOpen == 1) CloseMovie(p);
  Form1* f = p.win.form1;
  if (!f) return;
  f->File1.Filter = MovieFilter();
  f->File1.FileName = QString();
  f->File1.ShowOpen();
  if (f->File1.FileName.isEmpty()) return;  // cancelled: no movie is open now
  p.st.MovieFileName = f->File1.FileName;
  SetBusy(p, true);
  if (OpenMovie(p, p.st.MovieFileName) == 0) {
    p.run.ExitStatus = 1;  // a failed open from the dialog ends the program with status 1
    QuitAll(p);
    return;
  }
  QueryLength(p);
  ShowMovieWindow(p);
  PlayMovie(p);
  SetBusy(p, false);
  if (p.win.form1) p.win.form1->activateWindow();
}

void ShowVideoProperties(Player& p) {
  if (p.st.FileOpen == 0) return;  // the menu entry is disabled without a movie
  mci::mciExecute(QStringLiteral("configure MovieFile"));
}

// The folder of a path: the text before its last "/" ("/" for a file in the root folder); a name
// without any "/" lies in the current folder.
QString FolderOfPath(QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QDir::currentPath();
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

// The file name for the labels (its last 50 characters); the open dialog is set to start in the
// folder of the movie.
QString FileNameOfPath(Player& p, QString& path) {
  if (p.win.form1) p.win.form1->File1.InitDir = FolderOfPath(p.st.MovieFileName);
  return NamePart(path).right(kNameLabelLength);
}

// Up to three characters after the last "." of the name, upper-cased; empty without a ".".
QString ExtensionOfPath(QString& path) {
  const QString name = NamePart(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return QString();
  return name.mid(dot + 1, kExtensionLength).toUpper();
}

}  // namespace orb
