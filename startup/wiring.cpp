// The composition root's wiring: every event of the main window and of the menu form is turned
// into a call of an operation with the player's context.
#include <functional>
#include <QTimer>

#include "engine/engine.h"
#include "panel/panel.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/export_window.h"
#include "sidewindows/sidewindows.h"
#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "startup/startup.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {

namespace {

constexpr int kPollIntervalMs = 400;  // Timer1 in the window's design

// Position display: "Now"/"Rem", "Frame"/"Time", and the length box.
void WireDisplay(Player& p, Form1& f) {
  f.Label5.Click = [&p] { ClickNowRem(p); };
  f.Label6.Click = [&p] { ClickFrameTime(p); };
  f.Text2.Change = [&p] { Text2Changed(p); };
}

// Title and file name: the title's left press moves the window, its right button's release opens
// the pop-up menu and its double click quits; the file name's double click opens a file. The
// title's colours follow the window's activation.
void WireTitle(Player& p, Form1& f) {
  f.Label2.MouseDown = [&p](int b, int s, float x, float y) { TitleMouseDown(p, b, s, x, y); };
  f.Label2.MouseMove = [&p](int b, int s, float x, float y) { TitleMouseMove(p, b, s, x, y); };
  f.Label2.MouseUp = [&p](int b, int s, float x, float y) { TitleMouseUp(p, b, s, x, y); };
  f.Label2.DblClick = [&p] { QuitAll(p); };
  f.Label4.DblClick = [&p] { OpenFromDialog(p); };
  f.Activate = [&p] { ShowTitleActive(p, true); };
}

// Hover explanations run first in the move handlers of the listed controls, before what the
// controls do themselves on a move; a move over the bare window empties the help text. Wired
// last, around the handlers already in place.
void WireHoverHelp(Player& p, Form1& f) {
  for (const HoverControl& row : kHoverControls) {
    ui::Control& c = row.control(f);
    c.MouseMove = [&p, box = row.box, own = c.MouseMove](int b, int s, float x, float y) {
      ShowHoverHelp(p, box);
      if (own) own(b, s, x, y);
    };
  }
  f.MouseMove = [&p, own = f.MouseMove](int b, int s, float x, float y) {
    ClearHoverHelp(p);
    if (own) own(b, s, x, y);
  };
}

// Volume meter and its "L" and "R" mute toggles.
void WireVolume(Player& p, Form1& f) {
  f.PicVol.MouseDown = [&p](int b, int s, float x, float y) { VolumeMouseDown(p, b, s, x, y); };
  f.PicVol.MouseMove = [&p](int b, int s, float x, float y) { VolumeMouseMove(p, b, s, x, y); };
  f.LblVolLeft.Click = [&p] { ClickVolLeft(p); };
  f.LblVolRight.Click = [&p] { ClickVolRight(p); };
}

// Size bar of the video window, the capture button, and whole-movie repeat.
void WireVideoAndRepeat(Player& p, Form1& f) {
  f.Image7.MouseDown = [&p](int b, int s, float x, float y) { SizeBarMouseDown(p, b, s, x, y); };
  f.ImageCapture.Click = [&p] { CaptureFrame(p, CaptureFrom::CaptureButton); };
  f.Label7.Click = [&p] { ClickRepeat(p); };
}

// Transport buttons: play/stop, reverse play, rewind and fast forward.
void WireTransport(Player& p, Form1& f) {
  f.Image4.MouseDown = [&p](int b, int s, float x, float y) { PlayMouseDown(p, b, s, x, y); };
  f.Image4.MouseUp = [&p](int b, int s, float x, float y) { PlayMouseUp(p, b, s, x, y); };
  f.ImgRplayButton.MouseDown = [&p](int b, int s, float x, float y) {
    ReverseMouseDown(p, b, s, x, y);
  };
  f.ImgRplayButton.MouseUp = [&p](int b, int s, float x, float y) { ReverseMouseUp(p, b, s, x, y); };
  f.Image5.MouseDown = [&p](int b, int s, float x, float y) { RewindMouseDown(p, b, s, x, y); };
  f.Image5.MouseUp = [&p](int b, int s, float x, float y) { RewindMouseUp(p, b, s, x, y); };
  f.Image5.DblClick = [&p] { RewindDblClick(p); };
  f.Image6.MouseDown = [&p](int b, int s, float x, float y) { ForwardMouseDown(p, b, s, x, y); };
  f.Image6.MouseUp = [&p](int b, int s, float x, float y) { ForwardMouseUp(p, b, s, x, y); };
  f.Image6.DblClick = [&p] { ForwardDblClick(p); };
}

// Seek bar, and the drag over the position and length boxes.
void WireSeeking(Player& p, Form1& f) {
  f.Picture2.MouseDown = [&p](int b, int s, float x, float y) { SeekBarMouseDown(p, b, s, x, y); };
  f.Picture2.MouseMove = [&p](int b, int s, float x, float y) { SeekBarMouseMove(p, b, s, x, y); };
  f.Picture2.MouseUp = [&p](int b, int s, float x, float y) { SeekBarMouseUp(p, b, s, x, y); };
  for (ui::TextBox* box : {&f.Text1, &f.Text2}) {
    const auto left = [box] { return box->Left(); };
    box->MouseDown = [&p, left](int b, int s, float x, float y) {
      DisplayMouseDown(p, left(), b, s, x, y);
    };
    box->MouseMove = [&p, left](int b, int s, float x, float y) {
      DisplayMouseMove(p, left(), b, s, x, y);
    };
    box->MouseUp = [&p, left](int b, int s, float x, float y) { DisplayMouseUp(p, left(), b, s, x, y); };
  }
}

// Section repeat: "A", "B" and "⇔".
void WireSections(Player& p, Form1& f) {
  f.Label8.Click = [&p] { ClickMarkA(p); };
  f.Label10.Click = [&p] { ClickMarkB(p); };
  f.Label9.Click = [&p] { ClickClearSection(p); };
}

// Shuttle ring and jog dial: the pointer events record the place, their timers act on it.
void WireRingAndDial(Player& p, Form1& f) {
  f.Image2.MouseDown = [&p](int b, int s, float x, float y) { ShuttleMouseDown(p, b, s, x, y); };
  f.Image2.MouseMove = [&p](int b, int s, float x, float y) { ShuttleMouseMove(p, b, s, x, y); };
  f.Image2.MouseUp = [&p](int b, int s, float x, float y) { ShuttleMouseUp(p, b, s, x, y); };
  f.Image2.DblClick = [&p] { ShuttleDblClick(p); };
  f.TimerJog.Tick = [&p] { ShuttleTimerTick(p); };
  f.Picture1.MouseDown = [&p](int b, int s, float x, float y) { JogMouseDown(p, b, s, x, y); };
  f.Picture1.MouseMove = [&p](int b, int s, float x, float y) { JogMouseMove(p, b, s, x, y); };
  f.Picture1.MouseUp = [&p](int b, int s, float x, float y) { JogMouseUp(p, b, s, x, y); };
  f.Picture1.DblClick = [&p] { JogDblClick(p); };
  f.TimerKoma.Tick = [&p] { JogTick(p); };
}

// The window's keys, and the end of held keys when the window loses the focus; the title greys.
void WireKeys(Player& p, Form1& f) {
  f.KeyDown = [&p](int& code, int shift) { MainKeyDown(p, code, shift); };
  f.KeyUp = [&p](int& code, int shift) { MainKeyUp(p, code, shift); };
  f.Deactivate = [&p] {
    MainKeysFocusLost(p);
    ShowTitleActive(p, false);
  };
}

// The position poll runs from the moment the window is loaded.
void WireTimers(Player& p, Form1& f) {
  f.Timer1.Tick = [&p] { PollTick(p); };
  if (f.Timer1.Interval() <= 0) f.Timer1.SetInterval(kPollIntervalMs);
  f.Timer1.SetEnabled(true);
}

// Load puts the window at its remembered place; a close that the window system asks for (not
// through QuitAll, which unloads the window itself first) ends the run as quitting does.
void WireLoadAndUnload(Player& p, Form1& f) {
  f.Load = [&p] { MainWindowLoad(p); };
  f.Unload = [&p, form = &f](int&) {
    if (p.win.form1 == form) QuitAll(p);
  };
}

void OnItem(Form2& f, QAction* item, std::function<void()> command) {
  QObject::connect(item, &QAction::triggered, &f, std::move(command));
}

// The pop-up menu of the menu form. The version dialog opens once the menu has closed, from the
// event loop: while it is modal nothing of the menu or of the title's handler is running below it,
// so quitting meanwhile (a signal, the end of play) unloads windows that no running code uses.
void WireMenu(Player& p, Form2& f) {
  OnItem(f, f.MnuOpen, [&p] { OpenFromDialog(p); });
  OnItem(f, f.MnuControl, [&p] { ShowControlPanel(p); });
  OnItem(f, f.MnuCapture, [&p] { ShowCaptureWindow(p); });
  OnItem(f, f.MnuExport, [&p] { ExportSection(p); });
  QObject::connect(&f.MnuShow, &QMenu::aboutToShow, &f, [&p, &f] { f.MnuExport->setEnabled(CanExportSection(p)); });
  OnItem(f, f.MnuSetting, [&p] { ShowSettingWindow(p); });
  OnItem(f, f.MnuProperty, [&p] { ShowVideoProperties(p); });
  OnItem(f, f.MnuHowto, [&p] { ShowHelpWindow(p); });
  OnItem(f, f.MnuVer, [&p, &f] { QTimer::singleShot(0, &f, [&p] { ShowVersionDialog(p); }); });
  for (size_t i = 0; i < f.MnuMode.size(); ++i)
    OnItem(f, f.MnuMode[i], [&p, i] { ApplyStyleMode(p, int16_t(i)); });
  OnItem(f, f.MnuIcon, [&p] { MinimizeMainWindow(p); });
  OnItem(f, f.MnuEnd, [&p] { MenuEnd(p); });
}

}  // namespace

void WireWindows(Player& p) {
  if (Form1* f = p.win.form1) {
    WireDisplay(p, *f);
    WireTitle(p, *f);
    WireVolume(p, *f);
    WireVideoAndRepeat(p, *f);
    WireSections(p, *f);
    WireRingAndDial(p, *f);
    WireKeys(p, *f);
    WireTransport(p, *f);
    WireSeeking(p, *f);
    WireTimers(p, *f);
    WireLoadAndUnload(p, *f);
    WireHoverHelp(p, *f);  // last: around the move handlers above
    WireVideoWindowInput(p);
  }
  if (Form2* f = p.win.form2) WireMenu(p, *f);
}

// The control panel, wired when it is created. Its close box unloads it as Q does.
void WireControlPanel(Player& p, FormControl& f) {
  f.Load = [&p] { ControlPanelLoad(p); };
  f.Unload = [&p, form = &f](int&) {
    if (p.win.formControl == form) UnloadControlPanel(p);
  };
  f.KeyDown = [&p](int& code, int shift) { ControlPanelKeyDown(p, code, shift); };
  f.KeyUp = [&p](int& code, int shift) { ControlPanelKeyUp(p, code, shift); };
  f.HScroll1.Change = [&p] { SpeedBarChange(p); };
  f.CmdSet.Click = [&p] { ClickSetSpeed(p); };
  f.TxtSpeed.KeyDown = [&p](int& code, int shift) { SpeedBoxKeyDown(p, code, shift); };
  for (int16_t i = 0; i < int16_t(f.Option1.size()); ++i)
    f.Option1[size_t(i)]->Click = [&p, i] { ClickRange(p, i); };
  f.TxtMarkA.KeyUp = [&p](int& code, int shift) { MarkBoxKeyUp(p, 1, code, shift); };
  f.TxtMarkB.KeyUp = [&p](int& code, int shift) { MarkBoxKeyUp(p, 2, code, shift); };
  f.Check1.Click = [&p] { ClickSoftMpeg(p); };
  f.Check2.Click = [&p] { ClickHardMpeg(p); };
  f.Command1.Click = [&p] { ClickSysVolSet(p); };
  f.CmdKavi.Click = [&p] { ClickTryMpeg(p); };
  f.CmdRecover.Click = [&p] { ClickRecover(p); };
}

// The capture window, wired when it is created. Its close box unloads it as Q does.
void WireCaptureWindow(Player& p, FormPicture& f) {
  f.Load = [&p] { CaptureWindowLoad(p); };
  f.Unload = [&p, form = &f](int&) {
    if (p.win.formPicture == form) UnloadCaptureWindow(p);
  };
  f.KeyDown = [&p](int& code, int shift) { CaptureWindowKeyDown(p, code, shift); };
  f.KeyUp = [&p](int& code, int shift) { CaptureWindowKeyUp(p, code, shift); };
  f.Command1.Click = [&p] { CopyCapture(p); };
  f.Command2.Click = [&p] { CaptureFrame(p, CaptureFrom::WindowButton); };
  f.Command3.Click = [&p] { SaveCapture(p); };
}

void WireHelpWindow(Player& p, Form3& f) {
  f.Load = [&p] { HelpWindowLoad(p); };
  f.Unload = [&p](int&) { HelpWindowUnload(p); };
}

void WireVersionDialog(Player& p, Form4& f) {
  f.Command1.Click = [&p] { UnloadVersionDialog(p); };
  f.Unload = [&p](int&) { VersionDialogUnload(p); };
}

// The settings window, wired when it is created. Its close box stores the settings as Q does.
void WireSettingWindow(Player& p, FormSetting& f) {
  f.Load = [&p] { SettingWindowLoad(p); };
  f.Unload = [&p](int&) { SettingWindowUnload(p); };
  f.KeyUp = [&p](int& code, int shift) { SettingWindowKeyUp(p, code, shift); };
  for (size_t i = 0; i < f.CmdSelect.size(); ++i) f.CmdSelect[i]->Click = [&p, i] { SettingPageClick(p, int(i)); };
  f.ChkFilePlay.Click = [&p] { SettingPlayAtStartChanged(p); };
  f.ChkMain0.Click = [&p, &f] { SettingRememberChanged(p, f.ChkMain0, f.Frame2); };
  f.ChkCont0.Click = [&p, &f] { SettingRememberChanged(p, f.ChkCont0, f.Frame1); };
  f.ChkPict0.Click = [&p, &f] { SettingRememberChanged(p, f.ChkPict0, f.Frame4); };
  f.Combo2.Click = [&p, &f] {
    SettingAnchorChanged(p, f.Combo2, f.TxtMainX, f.TxtMainY, *f.Label1[0], *f.Label1[1]);
  };
  f.CboCont0.Click = [&p, &f] {
    SettingAnchorChanged(p, f.CboCont0, f.TxtContX, f.TxtContY, *f.Label1[3], *f.Label1[2]);
  };
  f.CboPict0.Click = [&p, &f] {
    SettingAnchorChanged(p, f.CboPict0, f.TxtPictX, f.TxtPictY, *f.Label1[4], *f.Label1[5]);
  };
  for (ui::TextBox* box : f.DistanceBoxes()) box->Change = [&p, box] { SettingDistanceChanged(p, *box); };
}

}  // namespace orb
