<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ClipboardKeeper</name>
    <message>
        <source>The helper program %1 is missing.</source>
        <translation>The helper program %1 is missing.</translation>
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
        <extracomment>The file name the image save dialog offers, without its extension.</extracomment>
        <translation>gradation</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;.</source>
        <translation>A file name cannot contain &quot;.</translation>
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
        <source>Offset:</source>
        <extracomment>Where the colors start; at most 37 pixels wide.</extracomment>
        <translation>Offset:</translation>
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
        <source>W:</source>
        <extracomment>The image&apos;s width; at most 14 pixels wide.</extracomment>
        <translation>W:</translation>
    </message>
    <message>
        <source>H:</source>
        <extracomment>The image&apos;s height; at most 23 pixels wide.</extracomment>
        <translation>H:</translation>
    </message>
    <message>
        <source>Rep:</source>
        <extracomment>How many times the colors repeat; at most 26 pixels wide.</extracomment>
        <translation>Rep:</translation>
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
</context>
<context>
    <name>orvanta::TGradationSet</name>
    <message>
        <source>Orvanta Colors</source>
        <translation>Orvanta Colors</translation>
    </message>
    <message>
        <source>Colors:</source>
        <extracomment>The number of colors, beside its list; at most 50 pixels wide.</extracomment>
        <translation>Colors:</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <extracomment>The rainbow preset; buttons of this dialog are 65 pixels wide, OK and Cancel 57.</extracomment>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>Mono</source>
        <extracomment>The preset from black to white.</extracomment>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Insert</source>
        <extracomment>Inserts a copy of the current color before it.</extracomment>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Deletes the current color.</extracomment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
</context>
</TS>
