<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ClipboardKeeper</name>
    <message>
        <source>The helper program %1 is missing.</source>
        <translation>補助ﾌﾟﾛｸﾞﾗﾑ %1 が見つかりません。</translation>
    </message>
    <message>
        <source>This desktop keeps no copy of a program that has ended, and no clipboard manager runs.</source>
        <translation>このﾃﾞｽｸﾄｯﾌﾟは終了したﾌﾟﾛｸﾞﾗﾑのｺﾋﾟｰを残さず、ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾏﾈｰｼﾞｬも動いていません。</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The colors cannot be loaded: the file is missing or cannot be opened.
%1</source>
        <translation>&lt;LoadColorSetting&gt;
ﾌｧｲﾙが見つからないか、開けません。
 -&gt; %1</translation>
    </message>
    <message>
        <source>The number of colors at the start of the file cannot be read.</source>
        <translation>&apos;Color Count&apos; read error.</translation>
    </message>
    <message>
        <source>Color No.%1 cannot be read.</source>
        <translation>&apos;色設定&apos;-No.%1の読み込みｴﾗｰが発生しました。</translation>
    </message>
    <message>
        <source>The default colors are used instead.</source>
        <translation>初期設定色を適用します。</translation>
    </message>
    <message numerus="yes">
        <source>Too long: enter at most %n character(s).</source>
        <translation>
            <numerusform>桁数ｵｰﾊﾞｰです。%n桁以内で入力して下さい。</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter a value.</source>
        <translation>ﾃﾞｰﾀを入力して下さい。</translation>
    </message>
    <message>
        <source>The value is out of range.</source>
        <translation>設定値が範囲外です。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number</source>
        <translation>&apos;%1&apos; は整数ではありません</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a decimal number</source>
        <translation>&apos;%1&apos; は浮動小数点数ではありません</translation>
    </message>
    <message>
        <source>The colors could not be saved to the file:
%1
%2</source>
        <translation>&lt;SaveColorSetting&gt;
ﾌｧｲﾙを開けません。
 -&gt; %1
%2</translation>
    </message>
    <message>
        <source>The GIMP palette holds fewer than 2 colors (%2), so it cannot be used:
%1</source>
        <translation>&lt;LoadColorSetting&gt;
GIMPﾊﾟﾚｯﾄの色が2色未満(%2色)です。
 -&gt; %1</translation>
    </message>
    <message>
        <source>The GIMP palette holds more than 20 colors: only the first 20 were taken.
%1</source>
        <translation>&lt;LoadColorSetting&gt;
GIMPﾊﾟﾚｯﾄの色が20色を超えています。最初の20色を読み込みました。
 -&gt; %1</translation>
    </message>
    <message>
        <source>Line %2 of the GIMP palette cannot be read:
%1</source>
        <translation>&lt;LoadColorSetting&gt;
GIMPﾊﾟﾚｯﾄの%2行目の読み込みｴﾗｰが発生しました。
 -&gt; %1</translation>
    </message>
</context>
<context>
    <name>QtUiServices</name>
    <message>
        <source>Color Setting file (*.dat)</source>
        <translation>Color Setting file (*.dat)</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>BMP image (*.bmp)</source>
        <translation>BMP 画像 (*.bmp)</translation>
    </message>
    <message>
        <source>PPM image (*.ppm)</source>
        <translation>PPM 画像 (*.ppm)</translation>
    </message>
    <message>
        <source>gradation</source>
        <extracomment>The file name the image save dialog offers, without its extension. Japanese keeps &quot;gradation&quot;: the name of the file the copied command writes and a dragged picture drops, and a name that travels through every shell, archive and mail unharmed.</extracomment>
        <translation>gradation</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;.</source>
        <translation>ﾌｧｲﾙ名に &quot; は使えません。</translation>
    </message>
    <message>
        <source>GIMP palette (*.gpl)</source>
        <translation>GIMP palette (*.gpl)</translation>
    </message>
    <message>
        <source>GIMP gradient (*.ggr)</source>
        <translation>GIMP gradient (*.ggr)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ｷｬﾝｾﾙ</translation>
    </message>
    <message>
        <source>Load Colors</source>
        <translation>色設定を読出</translation>
    </message>
    <message>
        <source>Save Colors</source>
        <translation>色設定を保存</translation>
    </message>
    <message>
        <source>Save Image</source>
        <extracomment>The title of the image save dialog.</extracomment>
        <translation>画像を保存</translation>
    </message>
    <message>
        <source>PNG image, 16 bits per channel (*.png)</source>
        <extracomment>The save dialog&apos;s filter for a PNG of 16 bits per channel (the picture&apos;s blend before its rounding to 8 bits).</extracomment>
        <translation>PNG 画像 16ﾋﾞｯﾄ (*.png)</translation>
    </message>
</context>
<context>
    <name>RunOrvanta</name>
    <message>
        <source>The copy on the clipboard cannot be kept after Orvanta ends.</source>
        <translation>ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｺﾋﾟｰは終了後に残せません。</translation>
    </message>
</context>
<context>
    <name>SystemReasons</name>
    <message>
        <source>No such file or directory</source>
        <translation>そのようなﾌｧｲﾙやﾌｫﾙﾀﾞはありません</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>ｱｸｾｽが許可されていません</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>操作が許可されていません</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>ﾃﾞﾊﾞｲｽに空き領域がありません</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>読み出し専用のﾌｧｲﾙｼｽﾃﾑです</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>ﾌｫﾙﾀﾞです</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>ﾌｫﾙﾀﾞではありません</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>ｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>ﾃﾞｨｽｸ容量の制限を超えました</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>入出力ｴﾗｰです</translation>
    </message>
</context>
<context>
    <name>orvanta::TForm1</name>
    <message>
        <source>Orvanta </source>
        <extracomment>The design caption; FormCreate adds the version.</extracomment>
        <translation>Orvanta </translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>縦</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横</translation>
    </message>
    <message>
        <source>Radial</source>
        <translation>放射状</translation>
    </message>
    <message>
        <source>sin(X)</source>
        <translation>sin(X)</translation>
    </message>
    <message>
        <source>sin(Y)</source>
        <translation>sin(Y)</translation>
    </message>
    <message>
        <source>sin(X+Y)</source>
        <translation>sin(X+Y)</translation>
    </message>
    <message>
        <source>Colors…</source>
        <extracomment>Opens the color settings; a button 61 pixels wide.</extracomment>
        <translation>色設定</translation>
    </message>
    <message>
        <source>Copy</source>
        <extracomment>Copies the image to the clipboard; a button 53 pixels wide.</extracomment>
        <translation>ｺﾋﾟｰ</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Ends the program; a button 49 pixels wide.</extracomment>
        <translation>終了</translation>
    </message>
    <message>
        <source>Save Image…</source>
        <translation>画像を保存...</translation>
    </message>
    <message>
        <source>Copy Command</source>
        <extracomment>Puts the orvanta-render command that makes the image on the clipboard.</extracomment>
        <translation>ｺﾏﾝﾄﾞをｺﾋﾟｰ</translation>
    </message>
    <message>
        <source>Ver.0.03</source>
        <translation>Ver.0.03</translation>
    </message>
    <message>
        <source>The gradation image was copied to the clipboard.</source>
        <translation>ｸﾞﾗﾃﾞｰｼｮﾝ画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。</translation>
    </message>
    <message>
        <source>Dir:</source>
        <extracomment>The direction mode, beside its list; at most 26 pixels wide.</extracomment>
        <translation>方向:</translation>
    </message>
    <message>
        <source>Diagonal ↘</source>
        <translation>斜め(右下)</translation>
    </message>
    <message>
        <source>Diagonal ↙</source>
        <translation>斜め(左下)</translation>
    </message>
    <message>
        <source>Flip</source>
        <extracomment>Reverses the order of the colors; at most 30 pixels wide, beside the check box.</extracomment>
        <translation>逆転</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder for the dragged picture (%1)</source>
        <translation>ﾄﾞﾗｯｸﾞする画像の一時ﾌｫﾙﾀﾞを作れません (%1)</translation>
    </message>
    <message>
        <source>The image could not be saved to the file:
%1</source>
        <translation>&lt;SaveImage&gt;
ﾌｧｲﾙを開けません。
 -&gt; %1</translation>
    </message>
    <message>
        <source>The gradation image was saved to the file:
%1</source>
        <translation>ｸﾞﾗﾃﾞｰｼｮﾝ画像をﾌｧｲﾙに保存しました。
 -&gt; %1</translation>
    </message>
    <message>
        <source>&amp;W:</source>
        <extracomment>The image&apos;s width; at most 14 pixels wide. &amp; marks the letter of Alt+W, which opens the width&apos;s keypad: keep it on W, or leave it out where the caption has no W.</extracomment>
        <translation>幅:</translation>
    </message>
    <message>
        <source>&amp;H:</source>
        <extracomment>The image&apos;s height; at most 23 pixels wide. &amp; marks the letter of Alt+H.</extracomment>
        <translation>高さ:</translation>
    </message>
    <message>
        <source>&amp;Rep:</source>
        <extracomment>How many times the colors repeat; at most 26 pixels wide. &amp; marks the letter of Alt+R.</extracomment>
        <translation>回数:</translation>
    </message>
    <message>
        <source>&amp;Offset:</source>
        <extracomment>Where the colors start; at most 37 pixels wide. &amp; marks the letter of Alt+O.</extracomment>
        <translation>ｵﾌｾｯﾄ:</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Repeat count</source>
        <translation>回数</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>ｵﾌｾｯﾄ</translation>
    </message>
    <message>
        <source>Double-click it or press %1 to change it on the keypad.</source>
        <extracomment>A value&apos;s description for assistive technology; %1 is its key (Alt+W).</extracomment>
        <translation>ﾀﾞﾌﾞﾙｸﾘｯｸか %1 でﾃﾝｷｰを開いて変更します。</translation>
    </message>
    <message>
        <source>Gradation image</source>
        <extracomment>The picture&apos;s name for assistive technology.</extracomment>
        <translation>ｸﾞﾗﾃﾞｰｼｮﾝ画像</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, direction: %3, colors: %4</source>
        <extracomment>The picture&apos;s description for assistive technology: its width and height, the name of its direction mode, the number of colors.</extracomment>
        <translation>%1 × %2 ﾋﾟｸｾﾙ、方向: %3、色数: %4</translation>
    </message>
    <message>
        <source>Recent color files</source>
        <extracomment>A submenu: the color files opened or saved lately, most recent first.</extracomment>
        <translation>最近使った色設定ﾌｧｲﾙ</translation>
    </message>
    <message>
        <source>(none)</source>
        <extracomment>The recent color files&apos; only item while there are none.</extracomment>
        <translation>(なし)</translation>
    </message>
    <message>
        <source>The color file is gone, so it was taken off the recent color files:
%1</source>
        <translation>色設定ﾌｧｲﾙが見つからないため、最近使ったﾌｧｲﾙから外しました。
 -&gt; %1</translation>
    </message>
    <message>
        <source>Save at size…</source>
        <extracomment>Saves the picture at a width and height asked for on the keypad.</extracomment>
        <translation>ｻｲｽﾞを指定して画像を保存...</translation>
    </message>
    <message>
        <source>Width of the saved image</source>
        <extracomment>The keypad&apos;s value name while it asks for the width of the picture to save.</extracomment>
        <translation>保存する画像の幅</translation>
    </message>
    <message>
        <source>Height of the saved image</source>
        <extracomment>The keypad&apos;s value name while it asks for the height of the picture to save.</extracomment>
        <translation>保存する画像の高さ</translation>
    </message>
    <message>
        <source>Saving the image: %1 of %2 rows</source>
        <extracomment>The progress dialog of &quot;Save at size…&quot;: the rows of the picture written so far.</extracomment>
        <translation>画像を保存しています: %1 / %2 行</translation>
    </message>
    <message>
        <source>The image was not saved: the save was cancelled.
%1</source>
        <translation>&lt;SaveImage&gt;
画像の保存を中止しました。
 -&gt; %1</translation>
    </message>
    <message>
        <source>The command that makes the image was copied to the clipboard.</source>
        <extracomment>Said once the command is on the clipboard, as the copy message is after ｺﾋﾟｰ.</extracomment>
        <translation>ｺﾏﾝﾄﾞをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。</translation>
    </message>
    <message>
        <source>Copy the image to the clipboard (%1)</source>
        <extracomment>The Copy button&apos;s tooltip and description; %1 is its key (Ctrl+C).</extracomment>
        <translation>画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします (%1)</translation>
    </message>
    <message>
        <source>Quit Orvanta (%1)</source>
        <extracomment>The Quit button&apos;s tooltip and description; %1 is its key (Ctrl+Q).</extracomment>
        <translation>Orvanta を終了します (%1)</translation>
    </message>
    <message>
        <source>Blend</source>
        <extracomment>The submenu of how the colors between two colors of the set are mixed.</extracomment>
        <translation>混色方式</translation>
    </message>
    <message>
        <source>sRGB (designed)</source>
        <extracomment>The designed blend: red, green and blue mixed as they are.</extracomment>
        <translation>sRGB (標準)</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <extracomment>Mixed in linear light, the sRGB transfer function undone.</extracomment>
        <translation>ﾘﾆｱ</translation>
    </message>
    <message>
        <source>OKLab</source>
        <extracomment>Mixed in the OKLab color space: perceptually even steps.</extracomment>
        <translation>OKLab</translation>
    </message>
    <message>
        <source>OKLCH</source>
        <extracomment>OKLab in polar form: lightness, chroma and hue (along the shorter way) mixed.</extracomment>
        <translation>OKLCH</translation>
    </message>
    <message>
        <source>Ordered Dithering</source>
        <extracomment>A switch: 8-bit colors dithered by a fixed 8 x 8 pattern, so that gentle ramps show no bands.</extracomment>
        <translation>組織的ﾃﾞｨｻﾞ</translation>
    </message>
    <message>
        <source>, blend: %1</source>
        <extracomment>Added to the picture&apos;s description when its blend is not the designed one; %1 is the blend&apos;s name in the image menu.</extracomment>
        <translation>、混色: %1</translation>
    </message>
    <message>
        <source>, ordered dithering</source>
        <extracomment>Added to the picture&apos;s description when it is dithered.</extracomment>
        <translation>、組織的ﾃﾞｨｻﾞ</translation>
    </message>
</context>
<context>
    <name>orvanta::TGradationSet</name>
    <message>
        <source>Orvanta Colors</source>
        <translation>Orvanta設定</translation>
    </message>
    <message>
        <source>Number</source>
        <extracomment>The grid&apos;s header: the colors&apos; numbers (a column 64 pixels wide), then the colors (49).</extracomment>
        <translation>色No</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>設定色</translation>
    </message>
    <message>
        <source>No.%1</source>
        <extracomment>A color&apos;s number in the grid.</extracomment>
        <translation>No.%1</translation>
    </message>
    <message>
        <source>The colors were saved to the file.</source>
        <translation>色設定をﾌｧｲﾙに保存しました。</translation>
    </message>
    <message>
        <source>Color %1: %2</source>
        <extracomment>A color cell&apos;s name for assistive technology: its number and its color (#RRGGBB).</extracomment>
        <translation>色No.%1: %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>ﾌﾟﾚﾋﾞｭｰ</translation>
    </message>
    <message>
        <source>The colors as a vertical gradation, the first at the top.</source>
        <translation>設定色を上から順に縦のｸﾞﾗﾃﾞｰｼｮﾝで表示します。</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>設定色</translation>
    </message>
    <message>
        <source>Double-click a color or press Return, Space or F2 on it to change it.</source>
        <translation>色をﾀﾞﾌﾞﾙｸﾘｯｸするか、Return・Space・F2 を押すと変更できます。</translation>
    </message>
    <message>
        <source>Co&amp;lors:</source>
        <extracomment>The number of colors, beside its list; at most 50 pixels wide. &amp; marks the letter of Alt+L, which goes to the list.</extracomment>
        <translation>色設定数:</translation>
    </message>
    <message>
        <source>&amp;Rainbow</source>
        <extracomment>The rainbow preset; buttons of this dialog are 65 pixels wide, OK and Cancel 57. &amp; marks the letter of Alt+R, which presses it: keep it on R, or leave it out where the caption has no R (the button keeps its key).</extracomment>
        <translation>虹色</translation>
    </message>
    <message>
        <source>&amp;Mono</source>
        <extracomment>The preset from black to white. &amp; marks the letter of Alt+M.</extracomment>
        <translation>ﾓﾉｸﾛ</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <extracomment>Inserts a copy of the current color before it. &amp; marks the letter of Alt+I.</extracomment>
        <translation>色挿入</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <extracomment>Deletes the current color. &amp; marks the letter of Alt+D.</extracomment>
        <translation>色削除</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <extracomment>&amp; marks the letter of Alt+S.</extracomment>
        <translation>保存</translation>
    </message>
    <message>
        <source>O&amp;pen…</source>
        <extracomment>&amp; marks the letter of Alt+P.</extracomment>
        <translation>読出</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <extracomment>&amp; marks the letter of Alt+O.</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>&amp; marks the letter of Alt+C.</extracomment>
        <translation>ｷｬﾝｾﾙ</translation>
    </message>
</context>
<context>
    <name>orvanta::TTenkey</name>
    <message>
        <source>Data Input</source>
        <translation>Data Input</translation>
    </message>
    <message>
        <source>Max Digits:</source>
        <extracomment>The most characters the value may have, before the number; at most 72 pixels wide.</extracomment>
        <translation>Max Digits:</translation>
    </message>
    <message>
        <source>Input Range</source>
        <extracomment>The box around the lowest and highest value; at most 140 pixels wide.</extracomment>
        <translation>Input Range</translation>
    </message>
    <message>
        <source>Min:</source>
        <extracomment>The lowest value; at most 36 pixels wide.</extracomment>
        <translation>Min:</translation>
    </message>
    <message>
        <source>Max:</source>
        <extracomment>The highest value; at most 36 pixels wide.</extracomment>
        <translation>Max:</translation>
    </message>
    <message>
        <source>CLR</source>
        <extracomment>The keys are 33 x 33 pixels: a key&apos;s caption at most 3 or 4 letters.</extracomment>
        <translation>CLR</translation>
    </message>
    <message>
        <source>ENT</source>
        <extracomment>Confirms the value.</extracomment>
        <translation>ENT</translation>
    </message>
    <message>
        <source>CAN</source>
        <extracomment>Cancels the input.</extracomment>
        <translation>CAN</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>KeyBoard</translation>
    </message>
    <message>
        <source>BS</source>
        <extracomment>The keyboard&apos;s Backspace key, 33 pixels wide.</extracomment>
        <translation>BS</translation>
    </message>
    <message>
        <source>RET</source>
        <extracomment>The keyboard&apos;s Return key, 33 pixels wide.</extracomment>
        <translation>RET</translation>
    </message>
    <message>
        <source>Caps</source>
        <extracomment>The keyboard&apos;s Caps latch, 57 pixels wide.</extracomment>
        <translation>Caps</translation>
    </message>
    <message>
        <source>Shift</source>
        <extracomment>The keyboard&apos;s Shift latch, 57 pixels wide.</extracomment>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>73 pixels wide.</extracomment>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>73 pixels wide.</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>CAPS</source>
        <extracomment>Beside the Caps latch&apos;s light; at most 44 pixels wide.</extracomment>
        <translation>CAPS</translation>
    </message>
    <message>
        <source>SHIFT</source>
        <extracomment>Beside the Shift latch&apos;s light; at most 44 pixels wide.</extracomment>
        <translation>SHIFT</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>key name</comment>
        <translation>ｷｬﾝｾﾙ</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>key name</comment>
        <translation>ｸﾘｱ</translation>
    </message>
    <message>
        <source>Enter</source>
        <comment>key name</comment>
        <translation>確定</translation>
    </message>
    <message>
        <source>Backspace</source>
        <comment>key name</comment>
        <translation>1文字削除</translation>
    </message>
    <message>
        <source>Minus</source>
        <comment>key name</comment>
        <translation>ﾏｲﾅｽ</translation>
    </message>
    <message>
        <source>Decimal point</source>
        <comment>key name</comment>
        <translation>小数点</translation>
    </message>
    <message>
        <source>Value</source>
        <extracomment>What the keypad enters when its caller does not say.</extracomment>
        <translation>値</translation>
    </message>
    <message>
        <source>%1, %2 to %3</source>
        <extracomment>The display&apos;s name for assistive technology: what is entered, its lowest and highest value (&quot;Width, 10 to 1000&quot;).</extracomment>
        <translation>%1、%2 ～ %3</translation>
    </message>
    <message numerus="yes">
        <source>At most %n character(s). Enter confirms, Escape cancels, Space presses the focused key.</source>
        <extracomment>The display&apos;s description for assistive technology: the digit limit and the keys.</extracomment>
        <translation>
            <numerusform>%n桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>orvanta::ValueLabel</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A value&apos;s name for assistive technology: what the value is, then the value (&quot;Width 200&quot;).</extracomment>
        <translation>%1 %2</translation>
    </message>
</context>
</TS>
