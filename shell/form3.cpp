// The help window as designed: its caption and frame, the box that shows the explanations, and
// the explanation of every control of the main window.
#include "shell/form3.h"

#include <QCoreApplication>

namespace orb {

namespace {

// Text1 in twips: left, top, width, height.
constexpr float kTextLeft = 0, kTextTop = 0, kTextWidth = 2175, kTextHeight = 2895;

// QT_TRANSLATE_NOOP leaves the literal as it is and marks it for the translation tools; the lookup
// comes later, in OpeningText. The text itself is the key, so a changed blank or line break loses
// its existing translation. The lines are broken by hand, even inside a word (マ / ウスカーソル), so
// another box width would leave the breaks where they are.
const char* const kOpening = QT_TRANSLATE_NOOP("Form3",
                                               "   各オブジェクトの上にマ\r\n"
                                               "ウスカーソルを移動してく\r\n"
                                               "ださい。\r\n"
                                               "   説明が表示されます。\r\n");

// The explanations of Text2 ... Text20, in that order. Blanks line the texts up as the boxes
// show them; trailing fill blanks are left out.
const char* const kExplanations[19] = {
    // Text2: the title
    QT_TRANSLATE_NOOP("Form3",
                      "右クリック       ：  メニュー\r\n"
                      "ダブルクリック  ：  終了\r\n"
                      "ドラッグ          ：  移動\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ\r\n"
                      "            メニュー ：   M\r\n"
                      "            終了      ：   Q\r\n"
                      ),
    // Text3: the file name
    QT_TRANSLATE_NOOP("Form3",
                      "ダブルクリック  ：  開く\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  O\r\n"
                      ),
    // Text4: the position display
    QT_TRANSLATE_NOOP("Form3",
                      "現在のフレーム又は時間\r\n"
                      "\r\n"
                      "移動先の入力  ：  Y\r\n"
                      ),
    // Text5: the length display
    QT_TRANSLATE_NOOP("Form3",
                      "開いたファイルのトータル\r\n"
                      "フレーム数。又はトータル\r\n"
                      "時間。\r\n"
                      ),
    // Text6: "A"
    QT_TRANSLATE_NOOP("Form3",
                      "   「区間繰り返し再生」の\r\n"
                      "「始点」の設定、解除  を\r\n"
                      "します。\r\n"
                      "  設定したいフレームでこ\r\n"
                      "こをクリックします。\r\n"
                      "\r\n"
                      "  設定されると点灯します。\r\n"
                      "\r\n"
                      "   「始点」「終点」の両方が\r\n"
                      "設定されると、\r\n"
                      "「区間繰り返し再生」が始ま\r\n"
                      "ります。\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  A\r\n"
                      ),
    // Text7: "B"
    QT_TRANSLATE_NOOP("Form3",
                      "   「区間繰り返し再生」の\r\n"
                      "「終点」の設定、解除  を\r\n"
                      "します。\r\n"
                      "  設定したいフレームでこ\r\n"
                      "こをクリックします。\r\n"
                      "\r\n"
                      "\r\n"
                      "  設定されると点灯します。\r\n"
                      "\r\n"
                      "   「始点」「終点」の両方が\r\n"
                      "設定されると、\r\n"
                      "「区間繰り返し再生」が始ま\r\n"
                      "ります。\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  B\r\n"
                      ),
    // Text8: "⇔"
    QT_TRANSLATE_NOOP("Form3",
                      "   「区間繰り返し再生」の\r\n"
                      "「始点」、「終点」の設定を\r\n"
                      "解除します。\r\n"
                      "   「区間繰り返し再生」中に\r\n"
                      "点灯します。\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  E\r\n"
                      "区間の書き出し：  W\r\n"
                      ),
    // Text9: "repeat"
    QT_TRANSLATE_NOOP("Form3",
                      "リピートの on,off を設定し\r\n"
                      "ます。\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  R\r\n"
                      ),
    // Text10: rewind
    QT_TRANSLATE_NOOP("Form3",
                      "クリック\r\n"
                      "    ：７倍速巻戻し\r\n"
                      "ダブルクリック\r\n"
                      "    ：最初のフレームに戻す\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  Z , <\r\n"
                      ),
    // Text11: forward
    QT_TRANSLATE_NOOP("Form3",
                      "クリック\r\n"
                      "     ：７倍速早送り\r\n"
                      "ダブルクリック\r\n"
                      "    ：最後のフレームに送る\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  V, >\r\n"
                      ),
    // Text12: play/stop
    QT_TRANSLATE_NOOP("Form3",
                      "再生・停止\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  C\r\n"
                      ),
    // Text13: the shuttle ring
    QT_TRANSLATE_NOOP("Form3",
                      "右へのドラッグ\r\n"
                      "  ：ドラッグした距離に応じ\r\n"
                      "   ての速度で早送り。\r\n"
                      "左へのドラッグ\r\n"
                      "  ：ドラッグした距離に応じ\r\n"
                      "   ての速度で巻戻し。\r\n"
                      "なおマウスの右ボタンで\r\n"
                      "ドラッグをするか左ボタンで\r\n"
                      "ドラッグをするかで効果が\r\n"
                      "変わります。\r\n"
                      "  SHIFTキーを押しながらマ\r\n"
                      "ウスボタンを放すと、リング\r\n"
                      "が固定されます。\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：\r\n"
                      "    SPACE + ← →↑↓\r\n"
                      "    F1～F12\r\n"
                      ),
    // Text14: the jog dial
    QT_TRANSLATE_NOOP("Form3",
                      "  黒丸をドラッグしながら回\r\n"
                      "すことにより、より細かなコ\r\n"
                      "マ送りができます。\r\n"
                      "\r\n"
                      "360度回転で16コマです。\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ ： ← →↑↓\r\n"
                      ),
    // Text15: the seek bar
    QT_TRANSLATE_NOOP("Form3",
                      " NowFlameのTotalFlameに\r\n"
                      "対する相対的な位置を示し\r\n"
                      "ます。\r\n"
                      "\r\n"
                      "クリック\r\n"
                      "    ：クリックした場所に応じ\r\n"
                      "   た位置へフレーム移動。\r\n"
                      "ドラッグ\r\n"
                      "    ：フレーム移動\r\n"
                      ),
    // Text16: the volume meter
    QT_TRANSLATE_NOOP("Form3",
                      "ボリューム設定\r\n"
                      "\r\n"
                      "\r\n"
                      "左右別々に設定できる。\r\n"
                      "\r\n"
                      "\r\n"
                      "真ん中あたりをクリックすれ\r\n"
                      "ばL/R両方同時に変更され\r\n"
                      "ます。\r\n"
                      "\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ ：\r\n"
                      "   Insert Home PageUp\r\n"
                      "   Delete End PageDown\r\n"
                      "\r\n"
                      ),
    // Text17: the capture button and the size bar
    QT_TRANSLATE_NOOP("Form3",
                      "左から\r\n"
                      "\r\n"
                      "キャプチャ\r\n"
                      "\r\n"
                      "ビデオウィンドウを元の大き\r\n"
                      "さに戻す\r\n"
                      "\r\n"
                      "ビデオウィンドウを小さく\r\n"
                      "\r\n"
                      "ビデオウィンドウを大きく\r\n"
                      "\r\n"
                      "フルスクリーン\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ：S D F G H\r\n"
                      "ﾃﾝｷｰ        ：* 0 - +  .\r\n"
                      "\r\n"
                      "ビデオウィンドウの中で\r\n"
                      "フレームの情報：U\r\n"
                      "拡大・縮小    ：] [\r\n"
                      "全体を表示    ：\\\r\n"
                      ),
    // Text18: "Now" / "Rem"
    QT_TRANSLATE_NOOP("Form3",
                      "表示方法を切り替える\r\n"
                      "\r\n"
                      "Now : 現在位置\r\n"
                      "Remain : 残量\r\n"
                      "\r\n"
                      "ｼｮｰﾄｶｯﾄｷｰ     ：  N\r\n"
                      ),
    // Text19: "Frame" / "Time"
    QT_TRANSLATE_NOOP("Form3",
                      "表示単位を切り替える\r\n"
                      "\r\n"
                      "Frame : フレーム単位\r\n"
                      "Time   : 時間単位（秒）\r\n"
                      "\r\n"
                      " ｼｮｰﾄｶｯﾄｷｰ     ：  T\r\n"
                      "\r\n"
                      "\r\n"
                      ),
    // Text20: reverse play
    QT_TRANSLATE_NOOP("Form3",
                      "逆転再生\r\n"
                      "\r\n"
                      " ｼｮｰﾄｶｯﾄｷｰ     ：  X\r\n"
                      "\r\n"
                      ),
};

}  // namespace

// Looks the text up at the time of the call, so the result follows the translators installed at
// that moment; a text without a translation comes back as written. The context "Form3" has to be
// the one given to QT_TRANSLATE_NOOP, or no translation is found.
QString Form3::OpeningText() { return QCoreApplication::translate("Form3", kOpening); }

// Reads the table and not the boxes, so it works before any box exists; the constructor relies on
// this to fill them.
QString Form3::Explanation(int n) {
  // Keeps the index inside kExplanations. Its 19 entries stand for Text2 to Text20, so kLastBox -
  // kFirstBox has to stay 18 and change together with the table. With bounds of 2 and 20, n = 1 or
  // n = 21 gives a null string instead of a read outside the array.
  if (n < kFirstBox || n > kLastBox) return QString();
  // The entry is found by position alone: with kFirstBox at 2, n = 13 reads entry 11, the shuttle
  // ring. An entry inserted in the middle shifts the texts of the boxes after it.
  return QCoreApplication::translate("Form3", kExplanations[n - kFirstBox]);
}

// Sets up the whole window but leaves it hidden. Scale::Twips makes the base class report mouse
// positions in twips, where the main window uses pixels. The base class also turns off deletion on
// close, so a closed help window keeps its texts and can be shown again.
Form3::Form3() : ui::Window(ui::Scale::Twips) {
  SetCaption(tr("解説"));
  // Changing window flags hides a window that is on the screen, and SetToolWindow shows it again
  // only if it was visible. Here it is not yet, so nothing appears.
  SetToolWindow(true);
  // This pins the size the window happens to have now. What counts is the flag it sets:
  // SetClientSizeTwips below then moves the fixed limits along with the size, where a plain resize
  // would be held to the size pinned here.
  SetFixedSize(true);
  Text1.Move(kTextLeft, kTextTop, kTextWidth, kTextHeight);
  Text1.SetMultiLine(true);
  Text1.SetReadOnly(true);
  Text1.SetVerticalScrollBar(true);  // the longer explanations scroll instead of losing lines
  // The translation is chosen here, and in the loop below, at construction. A translator installed
  // afterwards leaves the boxes as they are until their texts are set again.
  Text1.SetText(OpeningText());
  // Texts and kExplanations share the index n - kFirstBox, so a box and its explanation stay
  // paired as long as both are reached through it.
  for (int n = kFirstBox; n <= kLastBox; ++n) {
    auto* box = new ui::TextBox(this);
    Texts[size_t(n - kFirstBox)] = box;
    box->SetMultiLine(true);
    box->SetText(Explanation(n));
    // Qt shows child widgets together with their window unless they were hidden explicitly.
    // Without this the boxes would appear with the window and, being created after Text1, lie
    // above it; they are given no place of their own.
    box->SetVisible(false);
    box->SetEnabled(false);
  }
  // The client area takes exactly the size of Text1, and the frame and caption come on top of
  // that. At 15 twips per pixel, 2175 by 2895 twips become 145 by 193 pixels. Box and window use
  // the same constants, so a change to them resizes both. The casts lose nothing while the
  // constants are whole numbers.
  SetClientSizeTwips(int(kTextWidth), int(kTextHeight));
}

// The boxes made with new need no delete here: they were given this window as parent, and Qt
// deletes child widgets with their parent.
Form3::~Form3() = default;

}  // namespace orb
