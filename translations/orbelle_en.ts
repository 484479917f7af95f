<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ExportWindow</name>
    <message>
        <source>区間の書き出し</source>
        <translation>Export section</translation>
    </message>
    <message>
        <source>書き出し先が元の動画と同じです。</source>
        <translation>The target is the source movie itself.</translation>
    </message>
    <message>
        <source>%1、区間全体を符号化し直します。時間がかかります。</source>
        <translation>%1: the whole section is encoded again. This takes a while.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 を書き出せません: スレッドを始められません。</source>
        <translation>Cannot write %1: no thread could be started.</translation>
    </message>
    <message>
        <source>フレーム %1 / %2</source>
        <translation>Frame %1 / %2</translation>
    </message>
    <message>
        <source>残り時間 %1</source>
        <translation>Time left %1</translation>
    </message>
    <message>
        <source>残り時間 -:--</source>
        <translation>Time left -:--</translation>
    </message>
    <message>
        <source>%1 に書き出しました (%2 フレーム)。</source>
        <translation>Exported to %1 (%2 frames).</translation>
    </message>
    <message>
        <source>区間を準備しています…</source>
        <translation>Preparing the section…</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>TC</source>
        <translation>TC</translation>
    </message>
    <message>
        <source>移動先: フレーム番号、秒 (83.4 または 1:23.4)、タイムコード (00:01:23:10)。Enter で移動、Esc で取り消し</source>
        <translation>Go to: a frame number, seconds (83.4 or 1:23.4) or a timecode (00:01:23:10). Enter goes there, Esc cancels</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>   各オブジェクトの上にマ<byte value="xd"/>
ウスカーソルを移動してく<byte value="xd"/>
ださい。<byte value="xd"/>
   説明が表示されます。<byte value="xd"/>
</source>
        <translation>  Move the mouse<byte value="xd"/>
pointer over a part<byte value="xd"/>
of the panel.<byte value="xd"/>
  Its explanation is<byte value="xd"/>
shown here.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>右クリック       ：  メニュー<byte value="xd"/>
ダブルクリック  ：  終了<byte value="xd"/>
ドラッグ          ：  移動<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ<byte value="xd"/>
            メニュー ：   M<byte value="xd"/>
            終了      ：   Q<byte value="xd"/>
</source>
        <translation>Right-click  : Menu<byte value="xd"/>
Double-click : Quit<byte value="xd"/>
Drag         : Move<byte value="xd"/>
<byte value="xd"/>
Keys<byte value="xd"/>
      Menu :  M<byte value="xd"/>
      Quit :  Q<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>ダブルクリック  ：  開く<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  O<byte value="xd"/>
</source>
        <translation>Double-click : Open<byte value="xd"/>
<byte value="xd"/>
Key : O<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>開いたファイルのトータル<byte value="xd"/>
フレーム数。又はトータル<byte value="xd"/>
時間。<byte value="xd"/>
</source>
        <translation>Total frames of the<byte value="xd"/>
open file, or its<byte value="xd"/>
total time.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>   「区間繰り返し再生」の<byte value="xd"/>
「始点」の設定、解除  を<byte value="xd"/>
します。<byte value="xd"/>
  設定したいフレームでこ<byte value="xd"/>
こをクリックします。<byte value="xd"/>
<byte value="xd"/>
  設定されると点灯します。<byte value="xd"/>
<byte value="xd"/>
   「始点」「終点」の両方が<byte value="xd"/>
設定されると、<byte value="xd"/>
「区間繰り返し再生」が始ま<byte value="xd"/>
ります。<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  A<byte value="xd"/>
</source>
        <translation>  Sets or clears the<byte value="xd"/>
start of the section<byte value="xd"/>
repeat.<byte value="xd"/>
  Click here at the<byte value="xd"/>
frame you want.<byte value="xd"/>
<byte value="xd"/>
  Lit while set.<byte value="xd"/>
<byte value="xd"/>
  When both start<byte value="xd"/>
and end are set, the<byte value="xd"/>
section repeat<byte value="xd"/>
begins.<byte value="xd"/>
<byte value="xd"/>
Key : A<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>   「区間繰り返し再生」の<byte value="xd"/>
「終点」の設定、解除  を<byte value="xd"/>
します。<byte value="xd"/>
  設定したいフレームでこ<byte value="xd"/>
こをクリックします。<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
  設定されると点灯します。<byte value="xd"/>
<byte value="xd"/>
   「始点」「終点」の両方が<byte value="xd"/>
設定されると、<byte value="xd"/>
「区間繰り返し再生」が始ま<byte value="xd"/>
ります。<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  B<byte value="xd"/>
</source>
        <translation>  Sets or clears the<byte value="xd"/>
end of the section<byte value="xd"/>
repeat.<byte value="xd"/>
  Click here at the<byte value="xd"/>
frame you want.<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
  Lit while set.<byte value="xd"/>
<byte value="xd"/>
  When both start<byte value="xd"/>
and end are set, the<byte value="xd"/>
section repeat<byte value="xd"/>
begins.<byte value="xd"/>
Key : B<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>リピートの on,off を設定し<byte value="xd"/>
ます。<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  R<byte value="xd"/>
</source>
        <translation>Turns repeat on or<byte value="xd"/>
off.<byte value="xd"/>
Key : R<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>クリック<byte value="xd"/>
    ：７倍速巻戻し<byte value="xd"/>
ダブルクリック<byte value="xd"/>
    ：最初のフレームに戻す<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  Z , &lt;<byte value="xd"/>
</source>
        <translation>Click<byte value="xd"/>
  : rewind at 7x<byte value="xd"/>
Double-click<byte value="xd"/>
  : go to the start<byte value="xd"/>
<byte value="xd"/>
Keys : Z , &lt;<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>クリック<byte value="xd"/>
     ：７倍速早送り<byte value="xd"/>
ダブルクリック<byte value="xd"/>
    ：最後のフレームに送る<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  V, &gt;<byte value="xd"/>
</source>
        <translation>Click<byte value="xd"/>
  : forward at 7x<byte value="xd"/>
Double-click<byte value="xd"/>
  : go to the end<byte value="xd"/>
<byte value="xd"/>
Keys : V , &gt;<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>再生・停止<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  C<byte value="xd"/>
</source>
        <translation>Play / Stop<byte value="xd"/>
<byte value="xd"/>
Key : C<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>右へのドラッグ<byte value="xd"/>
  ：ドラッグした距離に応じ<byte value="xd"/>
   ての速度で早送り。<byte value="xd"/>
左へのドラッグ<byte value="xd"/>
  ：ドラッグした距離に応じ<byte value="xd"/>
   ての速度で巻戻し。<byte value="xd"/>
なおマウスの右ボタンで<byte value="xd"/>
ドラッグをするか左ボタンで<byte value="xd"/>
ドラッグをするかで効果が<byte value="xd"/>
変わります。<byte value="xd"/>
  SHIFTキーを押しながらマ<byte value="xd"/>
ウスボタンを放すと、リング<byte value="xd"/>
が固定されます。<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：<byte value="xd"/>
    SPACE + ← →↑↓<byte value="xd"/>
    F1～F12<byte value="xd"/>
</source>
        <translation>Drag to the right<byte value="xd"/>
  : fast forward,<byte value="xd"/>
  faster the farther<byte value="xd"/>
  you drag.<byte value="xd"/>
Drag to the left<byte value="xd"/>
  : rewind, faster<byte value="xd"/>
  the farther you<byte value="xd"/>
  drag.<byte value="xd"/>
The right and the<byte value="xd"/>
left mouse buttons<byte value="xd"/>
work differently.<byte value="xd"/>
  Hold Shift as you<byte value="xd"/>
let go of the button<byte value="xd"/>
and the ring stays.<byte value="xd"/>
Keys :<byte value="xd"/>
  Space + ← → ↑ ↓<byte value="xd"/>
  F1 to F12<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>  黒丸をドラッグしながら回<byte value="xd"/>
すことにより、より細かなコ<byte value="xd"/>
マ送りができます。<byte value="xd"/>
<byte value="xd"/>
360度回転で16コマです。<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ ： ← →↑↓<byte value="xd"/>
</source>
        <translation>  Drag the black dot<byte value="xd"/>
round for finer<byte value="xd"/>
frame steps.<byte value="xd"/>
<byte value="xd"/>
One turn: 16 frames.<byte value="xd"/>
<byte value="xd"/>
Keys : ← → ↑ ↓<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> NowFlameのTotalFlameに<byte value="xd"/>
対する相対的な位置を示し<byte value="xd"/>
ます。<byte value="xd"/>
<byte value="xd"/>
クリック<byte value="xd"/>
    ：クリックした場所に応じ<byte value="xd"/>
   た位置へフレーム移動。<byte value="xd"/>
ドラッグ<byte value="xd"/>
    ：フレーム移動<byte value="xd"/>
</source>
        <translation> Where the current<byte value="xd"/>
frame lies in the<byte value="xd"/>
whole movie.<byte value="xd"/>
<byte value="xd"/>
Click<byte value="xd"/>
  : go to the frame<byte value="xd"/>
  at that place.<byte value="xd"/>
Drag<byte value="xd"/>
  : move through<byte value="xd"/>
  the frames<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>ボリューム設定<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
左右別々に設定できる。<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
真ん中あたりをクリックすれ<byte value="xd"/>
ばL/R両方同時に変更され<byte value="xd"/>
ます。<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ ：<byte value="xd"/>
   Insert Home PageUp<byte value="xd"/>
   Delete End PageDown<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Volume<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Left and right are<byte value="xd"/>
set apart.<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Click the middle to<byte value="xd"/>
change L and R<byte value="xd"/>
together.<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Keys :<byte value="xd"/>
  Insert Home PgUp<byte value="xd"/>
  Delete End PgDn<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>表示方法を切り替える<byte value="xd"/>
<byte value="xd"/>
Now : 現在位置<byte value="xd"/>
Remain : 残量<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  N<byte value="xd"/>
</source>
        <translation>Switches the display<byte value="xd"/>
<byte value="xd"/>
Now : where it is<byte value="xd"/>
Remain : the rest<byte value="xd"/>
<byte value="xd"/>
Key : N<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>表示単位を切り替える<byte value="xd"/>
<byte value="xd"/>
Frame : フレーム単位<byte value="xd"/>
Time   : 時間単位（秒）<byte value="xd"/>
<byte value="xd"/>
 ｼｮｰﾄｶｯﾄｷｰ     ：  T<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Switches the unit<byte value="xd"/>
<byte value="xd"/>
Frame : frames<byte value="xd"/>
Time   : seconds<byte value="xd"/>
<byte value="xd"/>
 Key : T<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>逆転再生<byte value="xd"/>
<byte value="xd"/>
 ｼｮｰﾄｶｯﾄｷｰ     ：  X<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Reverse play<byte value="xd"/>
<byte value="xd"/>
 Key : X<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>   「区間繰り返し再生」の<byte value="xd"/>
「始点」、「終点」の設定を<byte value="xd"/>
解除します。<byte value="xd"/>
   「区間繰り返し再生」中に<byte value="xd"/>
点灯します。<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ     ：  E<byte value="xd"/>
区間の書き出し：  W<byte value="xd"/>
</source>
        <translation>   Clears the start and<byte value="xd"/>
end of section repeat.<byte value="xd"/>
   Lit while a section<byte value="xd"/>
repeats.<byte value="xd"/>
Shortcut key     :  E<byte value="xd"/>
Export section:  W<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>現在のフレーム又は時間<byte value="xd"/>
<byte value="xd"/>
移動先の入力  ：  Y<byte value="xd"/>
</source>
        <translation>The current frame<byte value="xd"/>
or time<byte value="xd"/>
<byte value="xd"/>
Go to : Y<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>左から<byte value="xd"/>
<byte value="xd"/>
キャプチャ<byte value="xd"/>
<byte value="xd"/>
ビデオウィンドウを元の大き<byte value="xd"/>
さに戻す<byte value="xd"/>
<byte value="xd"/>
ビデオウィンドウを小さく<byte value="xd"/>
<byte value="xd"/>
ビデオウィンドウを大きく<byte value="xd"/>
<byte value="xd"/>
フルスクリーン<byte value="xd"/>
<byte value="xd"/>
ｼｮｰﾄｶｯﾄｷｰ：S D F G H<byte value="xd"/>
ﾃﾝｷｰ        ：* 0 - +  .<byte value="xd"/>
<byte value="xd"/>
ビデオウィンドウの中で<byte value="xd"/>
フレームの情報：U<byte value="xd"/>
拡大・縮小    ：] [<byte value="xd"/>
全体を表示    ：\<byte value="xd"/>
</source>
        <translation>From the left:<byte value="xd"/>
<byte value="xd"/>
Capture<byte value="xd"/>
<byte value="xd"/>
Video window at its<byte value="xd"/>
original size<byte value="xd"/>
<byte value="xd"/>
Smaller video window<byte value="xd"/>
<byte value="xd"/>
Larger video window<byte value="xd"/>
<byte value="xd"/>
Full screen<byte value="xd"/>
<byte value="xd"/>
Keys : S D F G H<byte value="xd"/>
Keypad : * 0 - + .<byte value="xd"/>
<byte value="xd"/>
In the video window:<byte value="xd"/>
Frame facts : U<byte value="xd"/>
Zoom : ] [<byte value="xd"/>
Whole picture : \<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>MovieProperties</name>
    <message>
        <source>ファイル:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>コンテナ:</source>
        <translation>Container:</translation>
    </message>
    <message>
        <source>映像コーデック:</source>
        <translation>Video codec:</translation>
    </message>
    <message>
        <source>音声コーデック:</source>
        <translation>Sound codec:</translation>
    </message>
    <message>
        <source>画像サイズ:</source>
        <translation>Picture size:</translation>
    </message>
    <message>
        <source>フレームレート:</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>フレーム数:</source>
        <translation>Frames:</translation>
    </message>
    <message>
        <source>長さ:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>音声形式:</source>
        <translation>Sound format:</translation>
    </message>
    <message>
        <source>フレームキャッシュ:</source>
        <translation>Frame cache:</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 x %2 ピクセル</source>
        <translation>%1 x %2 pixels</translation>
    </message>
    <message>
        <source>毎秒 %1 フレーム</source>
        <translation>%1 frames a second</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 Hz、%2 チャンネル、%3</source>
        <translation>%1 Hz, %2 channels, %3</translation>
    </message>
    <message>
        <source>%1 フレーム、%2 MB / %3 MB</source>
        <translation>%1 frames, %2 of %3 MB</translation>
    </message>
    <message>
        <source>%1 Hz、1 チャンネル</source>
        <translation>%1 Hz, 1 channel</translation>
    </message>
    <message>
        <source>%1 Hz、1 チャンネル、%2</source>
        <translation>%1 Hz, 1 channel, %2</translation>
    </message>
    <message>
        <source>%1 Hz、%2 チャンネル</source>
        <translation>%1 Hz, %2 channels</translation>
    </message>
</context>
<context>
    <name>Orbelle</name>
    <message>
        <source>その他</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL</source>
        <translation>The command line is not valid. The file given cannot be opened. byORBL</translation>
    </message>
    <message>
        <source>このコンピューター上のファイルではありません。</source>
        <translation>This is not a file on this computer.</translation>
    </message>
</context>
<context>
    <name>SectionExport</name>
    <message>
        <source>%1 を開けません: %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 を読めません。</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 には映像がありません。</source>
        <translation>%1 has no pictures.</translation>
    </message>
    <message>
        <source>区間 %1-%2 がありません (フレームは 0 から %3 まで)。</source>
        <translation>There is no section %1-%2 (the frames are 0 to %3).</translation>
    </message>
    <message>
        <source>%1: この種類のファイルには書き出せません。</source>
        <translation>%1: cannot export to this kind of file.</translation>
    </message>
    <message>
        <source>%1 には %2 の映像を入れられません。</source>
        <translation>%1 cannot hold %2 video.</translation>
    </message>
    <message>
        <source>%1 の映像を符号化できないため、この区間は書き出せません。</source>
        <translation>This section cannot be exported: there is no encoder for %1 video.</translation>
    </message>
    <message>
        <source>キーフレームのグループが前後のグループを参照しているため</source>
        <translation>the keyframe groups refer to their neighbours</translation>
    </message>
    <message>
        <source>%1 の映像はつなぎ合わせられないため</source>
        <translation>%1 video cannot be joined</translation>
    </message>
    <message>
        <source>この形式のファイルでは元の映像の形を保てないため</source>
        <translation>this kind of file cannot keep the source&apos;s video as it is stored</translation>
    </message>
    <message>
        <source>%1 のフレーム %2 を読めません。</source>
        <translation>Frame %2 of %1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 の映像を符号化できません。</source>
        <translation>%1 video cannot be encoded.</translation>
    </message>
    <message>
        <source>符号化を始められません: %1</source>
        <translation>The encoder cannot start: %1</translation>
    </message>
    <message>
        <source>%1 を書き出せません: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>この種類のファイルには書き出せません。</source>
        <translation>Cannot export to this kind of file.</translation>
    </message>
    <message>
        <source>この種類のファイルには %1 の音声を入れられません。</source>
        <translation>This kind of file cannot hold %1 sound.</translation>
    </message>
    <message>
        <source>%1 の音声を読めません。</source>
        <translation>The sound of %1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 を最後まで読めません。</source>
        <translation>%1 cannot be read to the end.</translation>
    </message>
    <message>
        <source>書き出しを取り消しました。</source>
        <translation>The export was cancelled.</translation>
    </message>
    <message>
        <source>%1 フレームのうち %2 フレームしか書けませんでした。</source>
        <translation>Only %2 of %1 frames could be written.</translation>
    </message>
    <message>
        <source>B (%1) が A (%2) より前です。</source>
        <translation>B (%1) is before A (%2).</translation>
    </message>
    <message>
        <source>書き出し先が元の動画と同じです。</source>
        <translation>The target is the source movie itself.</translation>
    </message>
    <message>
        <source>%1 はすでにあります (-y で置き換えます)。</source>
        <translation>%1 already exists (-y replaces it).</translation>
    </message>
    <message>
        <source>%1、区間全体を符号化し直します。</source>
        <translation>%1: the whole section is encoded again.</translation>
    </message>
</context>
<context>
    <name>Usage</name>
    <message>
        <source>使い方: orbelle [FILE...] [SWITCH...]

動画ファイルを順に再生し、その後は待機します。ファイル名が先に来ます。引数ひとつがファイル名
ひとつです（空白も大文字小文字もそのまま）。最初のスイッチの引数からがスイッチです。スイッチは
&quot;/WORD&quot; または &quot;--word&quot; で、大文字小文字は問いません。値は空白の後に続けます（&quot;/SPEED 2000&quot;、
&quot;--speed=2000&quot;）。保存された起動時の設定は、ここで指定したスイッチの後ろに加えられます。

動画を開く前に読むスイッチ:
  /MODE n             メインウィンドウのスタイルモード（0～5）
  /ORBLPOSITION x.y   メインウィンドウの左端と上端（ピクセル）。LAST: 画面の右端または下端
  /SPEED n            再生速度（通常の1000分の1単位、1～36000。1000が通常）
  /SOFTMPEG           SoftMpeg にチェックを入れて起動
  /HARDMPEG           Hardware Mpeg にチェックを入れて起動
  /REPEAT             動画全体のリピートをオン
  /CONTROL            制御パネルを表示
  /CAPTURE            キャプチャウィンドウを表示
  /CLOSE              最後のファイルの再生が終わったら終了
  /FULLSCREEN         フルスクリーンで再生
動画を開いた後に読むスイッチ:
  /VIDEOPOSITION d    ビデオウィンドウの位置（テンキーの数字 1～9）
  /REVERSE            逆転再生
  /POSITION n         フレーム n から開始。LAST: 最後から
  /A n                区間の始点 A をフレーム n に
  /B n                区間の終点 B をフレーム n に（A より後）
  /STOP               再生を始めない

  --help              この説明を表示
  --version           バージョンを表示

環境変数: ORBELLE_DIALOGS=auto とすると、すべてのメッセージボックスに直ちに応答し、その内容を
標準エラー出力に書きます（無人で動かすとき）。LANGUAGE=ja で日本語、LANGUAGE=en で英語の表示に
なります（既定はデスクトップの言語）。
</source>
        <translation>Usage: orbelle [FILE...] [SWITCH...]

Plays the movie files in turn, then waits. File names come first, each argument one name
(blanks and case kept); the first argument that is a switch starts the switches. A switch is
&quot;/WORD&quot; or &quot;--word&quot; in any case; its value follows after a blank (&quot;/SPEED 2000&quot;,
&quot;--speed=2000&quot;). Stored start-up settings are added behind the switches given here.

Switches read before the movie opens:
  /MODE n             style mode of the main window, 0 to 5
  /ORBLPOSITION x.y   main window&apos;s left and top edges in pixels; LAST: at the right or
                      bottom edge of the screen
  /SPEED n            play speed in thousandths of normal (1 to 36000; 1000 is normal)
  /SOFTMPEG           start with SoftMpeg ticked
  /HARDMPEG           start with Hardware Mpeg ticked
  /REPEAT             whole-movie repeat on
  /CONTROL            show the control panel
  /CAPTURE            show the capture window
  /CLOSE              quit when play reaches the end of the last file
  /FULLSCREEN         play full screen
Switches read after the movie has opened:
  /VIDEOPOSITION d    place of the video window as a numeric-keypad digit 1 to 9
  /REVERSE            play backwards
  /POSITION n         start at frame n; LAST: at the end
  /A n                section mark A at frame n
  /B n                section mark B at frame n (after A)
  /STOP               do not start playing

  --help              show this text
  --version           show the version

Environment: ORBELLE_DIALOGS=auto answers every message box at once and writes it to the
standard error (for unattended runs).
LANGUAGE=ja shows the interface in Japanese, LANGUAGE=en in English (the desktop&apos;s language by
default).
</translation>
    </message>
</context>
<context>
    <name>mci</name>
    <message>
        <source>コマンドは実行されました。</source>
        <translation>The command was carried out.</translation>
    </message>
    <message>
        <source>メディアデバイスが理解できるコマンドではありません。</source>
        <translation>The command is not one that a media device understands.</translation>
    </message>
    <message>
        <source>コマンドに必要なパラメーターがありません。</source>
        <translation>The command is missing a parameter that it needs.</translation>
    </message>
    <message>
        <source>コマンドに受け付けられないフラグまたは値が含まれています。</source>
        <translation>The command contains a flag or value that it does not accept.</translation>
    </message>
    <message>
        <source>コマンドには整数が必要です。</source>
        <translation>A whole number was expected in the command.</translation>
    </message>
    <message>
        <source>その名前またはエイリアスで開かれているメディアデバイスはありません。</source>
        <translation>No open media device has that name or alias.</translation>
    </message>
    <message>
        <source>そのエイリアスは、開かれている別のメディアデバイスが使っています。</source>
        <translation>The alias is already used by another open media device.</translation>
    </message>
    <message>
        <source>コマンドにメディアデバイスの名前がありません。</source>
        <translation>The command does not name a media device.</translation>
    </message>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>The file cannot be found.</translation>
    </message>
    <message>
        <source>ファイルはありますが、読み込めません。</source>
        <translation>The file exists but cannot be read.</translation>
    </message>
    <message>
        <source>メディアデバイスが再生できる動画または音声のファイルではありません。</source>
        <translation>The file is not a movie or sound that the media device can play.</translation>
    </message>
    <message>
        <source>位置または値が、メディアデバイスの扱える範囲を超えています。</source>
        <translation>The position or value is outside the range that the media device allows.</translation>
    </message>
    <message>
        <source>メディアデバイスはコマンドが求めることを実行できません。</source>
        <translation>The media device cannot do what the command asks.</translation>
    </message>
    <message>
        <source>この動画にはビデオウィンドウがありません。</source>
        <translation>The movie has no video window.</translation>
    </message>
    <message>
        <source>メディアデバイスが知らない時間形式です。</source>
        <translation>The time format is not one that the media device knows.</translation>
    </message>
    <message>
        <source>ファイルに書き込めません。</source>
        <translation>The file cannot be written.</translation>
    </message>
    <message>
        <source>指定されたハンドルの描画面はありません。</source>
        <translation>No drawing surface has the given handle.</translation>
    </message>
    <message>
        <source>コマンドの実行中にメディアデバイスでエラーが発生しました。</source>
        <translation>The media device failed while carrying out the command.</translation>
    </message>
    <message>
        <source>メディアデバイスがコマンドを時間内に終えませんでした。</source>
        <translation>The media device did not finish the command in time.</translation>
    </message>
    <message>
        <source>メディアコマンドのインタプリタが組み込まれていません。</source>
        <translation>No media command interpreter is installed.</translation>
    </message>
</context>
<context>
    <name>orb::Form2</name>
    <message>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>ファイルを開く     Open</source>
        <translation>Open File            O</translation>
    </message>
    <message>
        <source>Ⅰ  補助機能</source>
        <translation>Ⅰ  Tools</translation>
    </message>
    <message>
        <source>Ⅰ  制御パネル           J</source>
        <translation>Ⅰ  Control Panel       J</translation>
    </message>
    <message>
        <source>Ⅱ  ｷｬﾌﾟﾁｬ ｳｨﾝﾄﾞｳ      P</source>
        <translation>Ⅱ  Capture Window    P</translation>
    </message>
    <message>
        <source>Ⅲ  各種設定              L</source>
        <translation>Ⅲ  Settings               L</translation>
    </message>
    <message>
        <source>Ⅱ  情報表示</source>
        <translation>Ⅱ  Information</translation>
    </message>
    <message>
        <source>ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ</source>
        <translation>Video Properties</translation>
    </message>
    <message>
        <source>操作方法</source>
        <translation>How to Use</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>Version Information</translation>
    </message>
    <message>
        <source>Ⅲ  スタイル変更</source>
        <translation>Ⅲ  Style</translation>
    </message>
    <message>
        <source>mode %1</source>
        <translation>mode %1</translation>
    </message>
    <message>
        <source>最小化              Iconize</source>
        <translation>Minimize              I</translation>
    </message>
    <message>
        <source>終了                 Quit</source>
        <translation>Quit                      Q</translation>
    </message>
    <message>
        <source>区間の書き出し          W</source>
        <translation>Export section          W</translation>
    </message>
</context>
<context>
    <name>orb::Form3</name>
    <message>
        <source>解説</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>orb::Form4</name>
    <message>
        <source>バージョン情報</source>
        <translation>Version Information</translation>
    </message>
    <message>
        <source>Orbelle</source>
        <translation>Orbelle</translation>
    </message>
    <message>
        <source>Ver 2.30</source>
        <translation>Ver 2.30</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>orb::FormControl</name>
    <message>
        <source>制御パネル</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>ScrollBarWidth－ｽｸﾛｰﾙﾊﾞｰ最大値設定</source>
        <translation>ScrollBarWidth - scroll bar range</translation>
    </message>
    <message>
        <source>MarkA</source>
        <translation>MarkA</translation>
    </message>
    <message>
        <source>MarkB</source>
        <translation>MarkB</translation>
    </message>
    <message>
        <source>トラブル復旧</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>TryMpeg</source>
        <translation>TryMpeg</translation>
    </message>
    <message>
        <source>SysVolSet</source>
        <translation>SysVolSet</translation>
    </message>
    <message>
        <source>SoftMpeg(CPU負荷減)</source>
        <translation>SoftMpeg(less CPU)</translation>
    </message>
    <message>
        <source>Hardware Mpeg</source>
        <translation>Hardware Mpeg</translation>
    </message>
    <message>
        <source>MMX Pentium</source>
        <translation>MMX Pentium</translation>
    </message>
    <message>
        <source>MPEG2 , DVD-Video</source>
        <translation>MPEG2 , DVD-Video</translation>
    </message>
</context>
<context>
    <name>orb::FormPicture</name>
    <message>
        <source>キャプチャーImageを保存できませんでした。
%1
%2</source>
        <translation>The captured image could not be saved.
%1
%2</translation>
    </message>
    <message>
        <source>ORBLPicture</source>
        <translation>ORBLPicture</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>キャプチャーImageの保存</source>
        <translation>Save Captured Image</translation>
    </message>
    <message>
        <source>24ﾋﾞｯﾄﾋﾞｯﾄﾏｯﾌﾟ|*.bmp</source>
        <translation>24-bit Bitmap|*.bmp</translation>
    </message>
    <message>
        <source>PNG画像</source>
        <translation>PNG image</translation>
    </message>
    <message>
        <source>JPEG画像</source>
        <translation>JPEG image</translation>
    </message>
</context>
<context>
    <name>orb::FormSetting</name>
    <message>
        <source>ORBL起動時の設定</source>
        <translation>ORBL Start-up Settings</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>設定情報ファイルについて</source>
        <translation>About the Settings File</translation>
    </message>
    <message>
        <source>ファイル再生</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>メインフォーム</source>
        <translation>Main Window</translation>
    </message>
    <message>
        <source>制御パネル</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>キャプチャウィンドウ</source>
        <translation>Capture Window</translation>
    </message>
    <message>
        <source>キーカスタマイズ</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>ＤＤＥ</source>
        <translation>DDE</translation>
    </message>
    <message>
        <source>再生終了と同時にORBLを閉じる </source>
        <translation>Close ORBL when play ends </translation>
    </message>
    <message>
        <source>起動時に自動再生</source>
        <translation>Play at start-up</translation>
    </message>
    <message>
        <source>逆転再生</source>
        <translation>Reverse play</translation>
    </message>
    <message>
        <source>REPEAT</source>
        <translation>REPEAT</translation>
    </message>
    <message>
        <source>ﾋﾞﾃﾞｵｳｨﾝﾄﾞｳ位置</source>
        <translation>Video window</translation>
    </message>
    <message>
        <source>フルスクリーン</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>表示位置設定</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>水平方向</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>垂直方向</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>表示位置を保存</source>
        <translation>Keep the place</translation>
    </message>
    <message>
        <source>起動時に表示</source>
        <translation>Show at start-up</translation>
    </message>
    <message>
        <source>SoftMpeg・・・</source>
        <translation>SoftMpeg...</translation>
    </message>
    <message>
        <source>HardwareMpeg</source>
        <translation>HardwareMpeg</translation>
    </message>
    <message>
        <source>KeyCode ：</source>
        <translation>KeyCode :</translation>
    </message>
    <message>
        <source>PC/AT</source>
        <translation>PC/AT</translation>
    </message>
    <message>
        <source>PC-98</source>
        <translation>PC-98</translation>
    </message>
    <message>
        <source>Towns</source>
        <translation>Towns</translation>
    </message>
    <message>
        <source>NotePC</source>
        <translation>NotePC</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>default</source>
        <translation>default</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>左上を基点として</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>左下を基点として</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>右上を基点として</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>右下を基点として</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>自律的判断</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>メインフォームを基点として</source>
        <translation>Main window</translation>
    </message>
</context>
</TS>
