<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ClipboardKeeper</name>
    <message>
        <source>The helper program %1 is missing.</source>
        <translation>The helper program %1 is missing.</translation>
    </message>
    <message>
        <source>This desktop keeps no copy of a program that has ended, and no clipboard manager runs.</source>
        <translation>This desktop keeps no copy of a program that has ended, and no clipboard manager runs.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The colors cannot be loaded: the file is missing or cannot be opened.
%1</source>
        <translation>The colors cannot be loaded: the file is missing or cannot be opened.
%1</translation>
    </message>
    <message>
        <source>The number of colors at the start of the file cannot be read.</source>
        <translation>The number of colors at the start of the file cannot be read.</translation>
    </message>
    <message>
        <source>Color No.%1 cannot be read.</source>
        <translation>Color No.%1 cannot be read.</translation>
    </message>
    <message>
        <source>The default colors are used instead.</source>
        <translation>The default colors are used instead.</translation>
    </message>
    <message numerus="yes">
        <source>Too long: enter at most %n character(s).</source>
        <translation>
            <numerusform>Too long: enter at most %n character.</numerusform>
            <numerusform>Too long: enter at most %n characters.</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter a value.</source>
        <translation>Enter a value.</translation>
    </message>
    <message>
        <source>The value is out of range.</source>
        <translation>The value is out of range.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number</source>
        <translation>&apos;%1&apos; is not a whole number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a decimal number</source>
        <translation>&apos;%1&apos; is not a decimal number</translation>
    </message>
    <message>
        <source>The colors could not be saved to the file:
%1
%2</source>
        <translation>The colors could not be saved to the file:
%1
%2</translation>
    </message>
    <message>
        <source>The GIMP palette holds fewer than 2 colors (%2), so it cannot be used:
%1</source>
        <translation>The GIMP palette holds fewer than 2 colors (%2), so it cannot be used:
%1</translation>
    </message>
    <message>
        <source>The GIMP palette holds more than 20 colors: only the first 20 were taken.
%1</source>
        <translation>The GIMP palette holds more than 20 colors: only the first 20 were taken.
%1</translation>
    </message>
    <message>
        <source>Line %2 of the GIMP palette cannot be read:
%1</source>
        <translation>Line %2 of the GIMP palette cannot be read:
%1</translation>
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
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>BMP image (*.bmp)</source>
        <translation>BMP image (*.bmp)</translation>
    </message>
    <message>
        <source>PPM image (*.ppm)</source>
        <translation>PPM image (*.ppm)</translation>
    </message>
    <message>
        <source>gradation</source>
        <extracomment>The file name the image save dialog offers, without its extension. Japanese keeps &quot;gradation&quot;: the name of the file the copied command writes and a dragged picture drops, and a name that travels through every shell, archive and mail unharmed.</extracomment>
        <translation>gradation</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;.</source>
        <translation>A file name cannot contain &quot;.</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Load Colors</source>
        <translation>Load Colors</translation>
    </message>
    <message>
        <source>Save Colors</source>
        <translation>Save Colors</translation>
    </message>
    <message>
        <source>Save Image</source>
        <extracomment>The title of the image save dialog.</extracomment>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>PNG image, 16 bits per channel (*.png)</source>
        <extracomment>The save dialog&apos;s filter for a PNG of 16 bits per channel (the picture&apos;s blend before its rounding to 8 bits).</extracomment>
        <translation>PNG image, 16 bits per channel (*.png)</translation>
    </message>
</context>
<context>
    <name>RunOrvanta</name>
    <message>
        <source>The copy on the clipboard cannot be kept after Orvanta ends.</source>
        <translation>The copy on the clipboard cannot be kept after Orvanta ends.</translation>
    </message>
</context>
<context>
    <name>SystemReasons</name>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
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
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Radial</source>
        <translation>Radial</translation>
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
        <translation>Colors…</translation>
    </message>
    <message>
        <source>Copy</source>
        <extracomment>Copies the image to the clipboard; a button 53 pixels wide.</extracomment>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Ends the program; a button 49 pixels wide.</extracomment>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Save Image…</source>
        <translation>Save Image…</translation>
    </message>
    <message>
        <source>Copy Command</source>
        <extracomment>Puts the orvanta-render command that makes the image on the clipboard.</extracomment>
        <translation>Copy Command</translation>
    </message>
    <message>
        <source>Ver.0.03</source>
        <translation>Ver.0.03</translation>
    </message>
    <message>
        <source>The gradation image was copied to the clipboard.</source>
        <translation>The gradation image was copied to the clipboard.</translation>
    </message>
    <message>
        <source>Dir:</source>
        <extracomment>The direction mode, beside its list; at most 26 pixels wide.</extracomment>
        <translation>Dir:</translation>
    </message>
    <message>
        <source>Diagonal ↘</source>
        <translation>Diagonal ↘</translation>
    </message>
    <message>
        <source>Diagonal ↙</source>
        <translation>Diagonal ↙</translation>
    </message>
    <message>
        <source>Flip</source>
        <extracomment>Reverses the order of the colors; at most 30 pixels wide, beside the check box.</extracomment>
        <translation>Flip</translation>
    </message>
    <message>
        <source>&amp;W:</source>
        <extracomment>The image&apos;s width; at most 14 pixels wide. &amp; marks the letter of Alt+W, which opens the width&apos;s keypad: keep it on W, or leave it out where the caption has no W.</extracomment>
        <translation>&amp;W:</translation>
    </message>
    <message>
        <source>&amp;H:</source>
        <extracomment>The image&apos;s height; at most 23 pixels wide. &amp; marks the letter of Alt+H.</extracomment>
        <translation>&amp;H:</translation>
    </message>
    <message>
        <source>&amp;Rep:</source>
        <extracomment>How many times the colors repeat; at most 26 pixels wide. &amp; marks the letter of Alt+R.</extracomment>
        <translation>&amp;Rep:</translation>
    </message>
    <message>
        <source>&amp;Offset:</source>
        <extracomment>Where the colors start; at most 37 pixels wide. &amp; marks the letter of Alt+O.</extracomment>
        <translation>&amp;Offset:</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Repeat count</source>
        <translation>Repeat count</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Double-click it or press %1 to change it on the keypad.</source>
        <extracomment>A value&apos;s description for assistive technology; %1 is its key (Alt+W).</extracomment>
        <translation>Double-click it or press %1 to change it on the keypad.</translation>
    </message>
    <message>
        <source>Gradation image</source>
        <extracomment>The picture&apos;s name for assistive technology.</extracomment>
        <translation>Gradation image</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, direction: %3, colors: %4</source>
        <extracomment>The picture&apos;s description for assistive technology: its width and height, the name of its direction mode, the number of colors.</extracomment>
        <translation>%1 × %2 pixels, direction: %3, colors: %4</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder for the dragged picture (%1)</source>
        <translation>Cannot make a temporary folder for the dragged picture (%1)</translation>
    </message>
    <message>
        <source>The image could not be saved to the file:
%1</source>
        <translation>The image could not be saved to the file:
%1</translation>
    </message>
    <message>
        <source>The gradation image was saved to the file:
%1</source>
        <translation>The gradation image was saved to the file:
%1</translation>
    </message>
    <message>
        <source>Recent color files</source>
        <extracomment>A submenu: the color files opened or saved lately, most recent first.</extracomment>
        <translation>Recent color files</translation>
    </message>
    <message>
        <source>(none)</source>
        <extracomment>The recent color files&apos; only item while there are none.</extracomment>
        <translation>(none)</translation>
    </message>
    <message>
        <source>The color file is gone, so it was taken off the recent color files:
%1</source>
        <translation>The color file is gone, so it was taken off the recent color files:
%1</translation>
    </message>
    <message>
        <source>Save at size…</source>
        <extracomment>Saves the picture at a width and height asked for on the keypad.</extracomment>
        <translation>Save at size…</translation>
    </message>
    <message>
        <source>Width of the saved image</source>
        <extracomment>The keypad&apos;s value name while it asks for the width of the picture to save.</extracomment>
        <translation>Width of the saved image</translation>
    </message>
    <message>
        <source>Height of the saved image</source>
        <extracomment>The keypad&apos;s value name while it asks for the height of the picture to save.</extracomment>
        <translation>Height of the saved image</translation>
    </message>
    <message>
        <source>Saving the image: %1 of %2 rows</source>
        <extracomment>The progress dialog of &quot;Save at size…&quot;: the rows of the picture written so far.</extracomment>
        <translation>Saving the image: %1 of %2 rows</translation>
    </message>
    <message>
        <source>The image was not saved: the save was cancelled.
%1</source>
        <translation>The image was not saved: the save was cancelled.
%1</translation>
    </message>
    <message>
        <source>The command that makes the image was copied to the clipboard.</source>
        <extracomment>Said once the command is on the clipboard, as the copy message is after ｺﾋﾟｰ.</extracomment>
        <translation>The command that makes the image was copied to the clipboard.</translation>
    </message>
    <message>
        <source>Copy the image to the clipboard (%1)</source>
        <extracomment>The Copy button&apos;s tooltip and description; %1 is its key (Ctrl+C).</extracomment>
        <translation>Copy the image to the clipboard (%1)</translation>
    </message>
    <message>
        <source>Quit Orvanta (%1)</source>
        <extracomment>The Quit button&apos;s tooltip and description; %1 is its key (Ctrl+Q).</extracomment>
        <translation>Quit Orvanta (%1)</translation>
    </message>
    <message>
        <source>Blend</source>
        <extracomment>The submenu of how the colors between two colors of the set are mixed.</extracomment>
        <translation>Blend</translation>
    </message>
    <message>
        <source>sRGB (designed)</source>
        <extracomment>The designed blend: red, green and blue mixed as they are.</extracomment>
        <translation>sRGB (designed)</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <extracomment>Mixed in linear light, the sRGB transfer function undone.</extracomment>
        <translation>Linear Light</translation>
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
        <translation>Ordered Dithering</translation>
    </message>
    <message>
        <source>, blend: %1</source>
        <extracomment>Added to the picture&apos;s description when its blend is not the designed one; %1 is the blend&apos;s name in the image menu.</extracomment>
        <translation>, blend: %1</translation>
    </message>
    <message>
        <source>, ordered dithering</source>
        <extracomment>Added to the picture&apos;s description when it is dithered.</extracomment>
        <translation>, ordered dithering</translation>
    </message>
</context>
<context>
    <name>orvanta::TGradationSet</name>
    <message>
        <source>Orvanta Colors</source>
        <translation>Orvanta Colors</translation>
    </message>
    <message>
        <source>Number</source>
        <extracomment>The grid&apos;s header: the colors&apos; numbers (a column 64 pixels wide), then the colors (49).</extracomment>
        <translation>Number</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>No.%1</source>
        <extracomment>A color&apos;s number in the grid.</extracomment>
        <translation>No.%1</translation>
    </message>
    <message>
        <source>The colors were saved to the file.</source>
        <translation>The colors were saved to the file.</translation>
    </message>
    <message>
        <source>Color %1: %2</source>
        <extracomment>A color cell&apos;s name for assistive technology: its number and its color (#RRGGBB).</extracomment>
        <translation>Color %1: %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>The colors as a vertical gradation, the first at the top.</source>
        <translation>The colors as a vertical gradation, the first at the top.</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Double-click a color or press Return, Space or F2 on it to change it.</source>
        <translation>Double-click a color or press Return, Space or F2 on it to change it.</translation>
    </message>
    <message>
        <source>Co&amp;lors:</source>
        <extracomment>The number of colors, beside its list; at most 50 pixels wide. &amp; marks the letter of Alt+L, which goes to the list.</extracomment>
        <translation>Co&amp;lors:</translation>
    </message>
    <message>
        <source>&amp;Rainbow</source>
        <extracomment>The rainbow preset; buttons of this dialog are 65 pixels wide, OK and Cancel 57. &amp; marks the letter of Alt+R, which presses it: keep it on R, or leave it out where the caption has no R (the button keeps its key).</extracomment>
        <translation>&amp;Rainbow</translation>
    </message>
    <message>
        <source>&amp;Mono</source>
        <extracomment>The preset from black to white. &amp; marks the letter of Alt+M.</extracomment>
        <translation>&amp;Mono</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <extracomment>Inserts a copy of the current color before it. &amp; marks the letter of Alt+I.</extracomment>
        <translation>&amp;Insert</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <extracomment>Deletes the current color. &amp; marks the letter of Alt+D.</extracomment>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <extracomment>&amp; marks the letter of Alt+S.</extracomment>
        <translation>&amp;Save…</translation>
    </message>
    <message>
        <source>O&amp;pen…</source>
        <extracomment>&amp; marks the letter of Alt+P.</extracomment>
        <translation>O&amp;pen…</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <extracomment>&amp; marks the letter of Alt+O.</extracomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>&amp; marks the letter of Alt+C.</extracomment>
        <translation>&amp;Cancel</translation>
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
        <translation>Keyboard</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>key name</comment>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Enter</source>
        <comment>key name</comment>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Backspace</source>
        <comment>key name</comment>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Minus</source>
        <comment>key name</comment>
        <translation>Minus</translation>
    </message>
    <message>
        <source>Decimal point</source>
        <comment>key name</comment>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>Value</source>
        <extracomment>What the keypad enters when its caller does not say.</extracomment>
        <translation>Value</translation>
    </message>
    <message>
        <source>%1, %2 to %3</source>
        <extracomment>The display&apos;s name for assistive technology: what is entered, its lowest and highest value (&quot;Width, 10 to 1000&quot;).</extracomment>
        <translation>%1, %2 to %3</translation>
    </message>
    <message numerus="yes">
        <source>At most %n character(s). Enter confirms, Escape cancels, Space presses the focused key.</source>
        <extracomment>The display&apos;s description for assistive technology: the digit limit and the keys.</extracomment>
        <translation>
            <numerusform>At most %n character. Enter confirms, Escape cancels, Space presses the focused key.</numerusform>
            <numerusform>At most %n characters. Enter confirms, Escape cancels, Space presses the focused key.</numerusform>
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
