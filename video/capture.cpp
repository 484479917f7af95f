// The capture window: the movie's current frame, drawn by the device into the window's picture box
// at the size of the picture in the video window, to copy onto the clipboard or save as a bitmap.
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "engine/engine.h"
#include "mci/mci.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {

namespace {

const SideWindowKeys kCaptureKeys{"ChkPict0", "CboPict0", "TxtPictX", "TxtPictY"};

// The window around the picture box: its frame and the buttons above it, in pixels.
constexpr int kAroundWidth = 20;
constexpr int kAroundHeight = 50;

// The largest picture a capture takes (pixels a side, and in all): beyond it the box stays white.
constexpr int kLargestSide = 16384;
constexpr qint64 kLargestArea = 8192LL * 8192LL;
constexpr int kJpegQuality = 95;  // a saved JPEG keeps the frame's detail


// The default place, in twips: left of the main window, below it when there is room, else near
// the screen's top.
QPoint DefaultPlace(Player& p) {
  const ScreenTwips s = PrimaryScreenTwips();
  Form1* main = p.win.form1;
  const int mainLeft = main ? main->LeftTwips() : s.left;
  const int mainTop = main ? main->TopTwips() - s.top : 0;
  const int mainHeight = main ? main->HeightTwips() : 0;
  const int top = mainTop + mainHeight + 2000 < s.height ? mainTop + mainHeight + 50 : 50;
  return {mainLeft - 800, s.top + top};
}

// Loads the window without showing it: creates it, wires it and runs its Load.
FormPicture& LoadCaptureWindow(Player& p) {
  if (!p.win.formPicture) {
    auto* f = new FormPicture();
    p.win.formPicture = f;
    WireCaptureWindow(p, *f);
  }
  p.win.formPicture->EnsureLoaded();
  return *p.win.formPicture;
}

// Shows the window without making it modal, loading it first when needed. A window just made
// takes its design's outer size once the window system has framed it.
FormPicture& ShowLoaded(Player& p) {
  const bool created = !p.win.formPicture;
  FormPicture& f = LoadCaptureWindow(p);
  f.show();
  if (created) f.ApplyDesignSize();
  FrameWhereMeantOnceFramed(f, true);  // its design's and its captures' sizes are outer sizes
  return f;
}

void GiveFocusToMain(Player& p) {
  if (p.win.form1) p.win.form1->TakeFocus();
}

// The size of the picture in the video window: its window less the frame found at open.
bool PictureSize(Player& p, int& width, int& height) {
  QString answer;
  mci::mciSendStringA(QStringLiteral("where MovieFile window "), answer);
  WhereRect r;
  if (!ReadWhere(answer, r)) return false;  // a device without a window
  width = r.w - p.st.FrameExtraX;
  height = r.h - p.st.FrameExtraY;
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
         qint64(width) * height <= kLargestArea;
}

}  // namespace

void CaptureFrame(Player& p, CaptureFrom from) {
  if (p.st.FileOpen == 0) return;
  FormPicture& f = ShowLoaded(p);
  ui::PictureBox& box = f.PictureCapture;
  box.Cls();
  int width = 0, height = 0;
  if (PictureSize(p, width, height)) {
    box.SetWidth(float(width));
    box.SetHeight(float(height));
    const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
    f.SetWidthTwips((width + int(box.Left()) + kAroundWidth) * tx);
    f.SetHeightTwips((height + int(box.Top()) + kAroundHeight) * ty);
    KeepSideWindowOnScreen(f);  // grown beyond the screen's edge, it comes back onto the screen
    FrameWhereMeantOnceFramed(f, true);
    mci::mciExecute(QStringLiteral("update MovieFile hdc ") + QString::number(box.Hdc()));
  }
  if (p.win.formPicture) box.update();
  if (from == CaptureFrom::CaptureButton) GiveFocusToMain(p);
}

void ShowCaptureWindow(Player& p) {
  ShowLoaded(p);
  GiveFocusToMain(p);
}

void FocusOrShowCaptureWindow(Player& p) {
  if (p.st.CaptureOpen == 1 && p.win.formPicture) {
    p.win.formPicture->show();
    p.win.formPicture->TakeFocus();
    return;
  }
  ShowCaptureWindow(p);
}

void UnloadCaptureWindow(Player& p) {
  FormPicture* f = p.win.formPicture;
  if (!f) return;
  if (f->Loaded()) CaptureWindowUnload(p);
  p.win.formPicture = nullptr;  // from here the window's own close handler sees it unloaded
  f->close();
  f->deleteLater();
}

void CopyCapture(Player& p) {
  if (FormPicture* f = p.win.formPicture) ui::CopyPictureToClipboard(f->PictureCapture.Snapshot());
}

namespace {

// A name ending in .png is written as PNG, in .jpg or .jpeg as JPEG, any other as a 24-bit bitmap;
// whole or not at all.
bool SavePictureFile(const QImage& picture, const QString& name, QString* reason) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  const char* format = suffix == QLatin1String("png")                                   ? "PNG"
                       : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG"
                                                                                            : nullptr;
  if (!format) return ui::SaveBitmapFile(picture, name, reason);
  const auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  if (picture.isNull()) return fail(QStringLiteral("No picture"));
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  if (!rgb.save(&file, format, format[0] == 'J' ? kJpegQuality : -1)) {
    const QString why = file.errorString();
    file.cancelWriting();
    return fail(why.isEmpty() ? QStringLiteral("Cannot write %1 data").arg(QLatin1String(format)) : why);
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace

// The name is used as chosen (the dialog adds the chosen filter's extension to a bare name); its
// extension picks the format. The file is written whole or not at all: a failed write leaves an
// existing file as it was and says why; a cancelled dialog saves nothing.
void SaveCapture(Player& p) {
  FormPicture* f = p.win.formPicture;
  if (!f) return;
  f->CommonDialog1.FileName.clear();
  f->CommonDialog1.ShowSave();
  if (!p.win.formPicture) return;  // closed while the dialog was open
  const QString name = f->CommonDialog1.FileName;
  if (name.trimmed().isEmpty()) return;
  QString reason;
  if (SavePictureFile(f->PictureCapture.Snapshot(), name, &reason)) return;
  ui::CurrentDialogs().Message(FormPicture::tr("キャプチャーImageを保存できませんでした。\n%1\n%2").arg(name, reason),
                               ui::Icon::Exclamation, FormPicture::tr("ORBLPicture"));
}

void CaptureWindowLoad(Player& p) {
  FormPicture* f = p.win.formPicture;
  if (!f) return;
  p.st.CaptureOpen = 1;
  const QPoint place = DefaultPlace(p);
  PlaceSideWindow(p, *f, kCaptureKeys, place.x(), place.y());
}

void CaptureWindowUnload(Player& p) {
  FormPicture* f = p.win.formPicture;
  if (!f) return;
  p.st.CaptureOpen = 0;
  StoreSideWindowPlace(*f, kCaptureKeys);
}

void CaptureWindowKeyDown(Player& p, int& keyCode, int) {
  switch (keyCode) {
    case 'C': CopyCapture(p); break;
    case 'A': CaptureFrame(p, CaptureFrom::WindowButton); break;
    case 'S': SaveCapture(p); break;
    default: break;
  }
}

void CaptureWindowKeyUp(Player& p, int& keyCode, int) {
  switch (keyCode) {
    case 'K': GiveFocusToMain(p); break;
    case 'J': FocusOrShowControlPanel(p); break;
    case 'L': FocusOrShowSettingWindow(p); break;
    case 'Q': UnloadCaptureWindow(p); break;
    default: break;
  }
}

}  // namespace orb
