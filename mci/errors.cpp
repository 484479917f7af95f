// The texts of the channel's error codes, one table read by ErrorText, in the interface's language.
#include "mci/errors.h"

#include <iterator>
#include <QCoreApplication>

namespace mci {
namespace {

// Maps an error code to text for display. ErrorText searches one constant table that holds each
// code beside its Japanese source text, and translation happens only at lookup, so the result
// follows the translators installed at the time of the call.
struct ErrorEntry {
  uint32_t code;
  const char* text;
};

// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for translation extraction. Its
// context "mci" must stay equal to the one ErrorText passes to translate; otherwise no translation
// is found and the Japanese source text appears.
constexpr ErrorEntry kErrorTexts[] = {
    {kOk, QT_TRANSLATE_NOOP("mci", "コマンドは実行されました。")},
    {kUnknownCommand, QT_TRANSLATE_NOOP("mci", "メディアデバイスが理解できるコマンドではありません。")},
    {kMissingParameter, QT_TRANSLATE_NOOP("mci", "コマンドに必要なパラメーターがありません。")},
    {kBadParameter, QT_TRANSLATE_NOOP("mci", "コマンドに受け付けられないフラグまたは値が含まれています。")},
    {kBadInteger, QT_TRANSLATE_NOOP("mci", "コマンドには整数が必要です。")},
    {kDeviceNotOpen, QT_TRANSLATE_NOOP("mci", "その名前またはエイリアスで開かれているメディアデバイスはありません。")},
    {kAliasInUse, QT_TRANSLATE_NOOP("mci", "そのエイリアスは、開かれている別のメディアデバイスが使っています。")},
    {kNoDeviceName, QT_TRANSLATE_NOOP("mci", "コマンドにメディアデバイスの名前がありません。")},
    {kFileNotFound, QT_TRANSLATE_NOOP("mci", "ファイルが見つかりません。")},
    {kCannotReadFile, QT_TRANSLATE_NOOP("mci", "ファイルはありますが、読み込めません。")},
    {kUnsupportedFormat, QT_TRANSLATE_NOOP("mci", "メディアデバイスが再生できる動画または音声のファイルではありません。")},
    {kOutOfRange, QT_TRANSLATE_NOOP("mci", "位置または値が、メディアデバイスの扱える範囲を超えています。")},
    {kUnsupportedFunction, QT_TRANSLATE_NOOP("mci", "メディアデバイスはコマンドが求めることを実行できません。")},
    {kNoWindow, QT_TRANSLATE_NOOP("mci", "この動画にはビデオウィンドウがありません。")},
    {kBadTimeFormat, QT_TRANSLATE_NOOP("mci", "メディアデバイスが知らない時間形式です。")},
    {kCannotWriteFile, QT_TRANSLATE_NOOP("mci", "ファイルに書き込めません。")},
    {kNoSurface, QT_TRANSLATE_NOOP("mci", "指定されたハンドルの描画面はありません。")},
    {kDeviceFailed, QT_TRANSLATE_NOOP("mci", "コマンドの実行中にメディアデバイスでエラーが発生しました。")},
    {kTimedOut, QT_TRANSLATE_NOOP("mci", "メディアデバイスがコマンドを時間内に終えませんでした。")},
    {kNoBackend, QT_TRANSLATE_NOOP("mci", "メディアコマンドのインタプリタが組み込まれていません。")},
};

}  // namespace

QString ErrorText(uint32_t code) {
  for (const ErrorEntry& entry : kErrorTexts)
    if (entry.code == code) return QCoreApplication::translate("mci", entry.text);
  // Reached by codes without an entry: 256 gives "Unknown error (256)." This text is not passed
  // through translate.
  return QStringLiteral("Unknown error (%1).").arg(code);
}

}  // namespace mci
