#!/usr/bin/python3
"""Orvanta's three windows as a screen reader reads them, through AT-SPI (pyatspi), in the
language of the run (LANGUAGE=ja: Japanese, else English).

Finds the running application by its name, prints the main window's tree, checks the roles,
names, descriptions, relations and actions of the main window's controls, then opens the keypad
and the color settings through their controls' actions (as a screen reader user does), checks
them, cancels them through their own buttons' actions, and finally presses 終了 (Quit).

usage: accessibility_tree.py APPLICATION-NAME
Exit status 0 when every check passed, 1 otherwise (each failed check is printed).
"""
import os
import sys
import time

import pyatspi

TIMEOUT = 15.0

# ---- What the windows must show, in the language of the run (LANGUAGE: ja or English) ----
# Each control: (role, name) -> description (None: not checked), actions, labelled by (None: not
# checked).
JA = os.environ.get('LANGUAGE', '').startswith('ja')


def say(japanese, english):
    return japanese if JA else english


def value(name, key, caption):
    return ('push button', name,
            say('ﾀﾞﾌﾞﾙｸﾘｯｸか %s でﾃﾝｷｰを開いて変更します。' % key,
                'Double-click it or press %s to change it on the keypad.' % key),
            ['Press'], caption)


MAIN_WINDOW = ('frame', 'Orvanta Ver.0.03')
MAIN_CONTROLS = [
    value(say('幅 200', 'Width 200'), 'Alt+W', say('幅:', 'W:')),
    value(say('高さ 100', 'Height 100'), 'Alt+H', say('高さ:', 'H:')),
    value(say('回数 1.0', 'Repeat count 1.0'), 'Alt+R', say('回数:', 'Rep:')),
    value(say('ｵﾌｾｯﾄ 0.00', 'Offset 0.00'), 'Alt+O', say('ｵﾌｾｯﾄ:', 'Offset:')),
    ('image', say('ｸﾞﾗﾃﾞｰｼｮﾝ画像', 'Gradation image'),
     say('200 × 100 ﾋﾟｸｾﾙ、方向: 縦、色数: 5', '200 × 100 pixels, direction: Vertical, colors: 5'),
     ['ShowMenu'], None),
    ('combo box', say('縦', 'Vertical'), None, ['ShowMenu', 'Press'], say('方向:', 'Dir:')),
    ('check box', say('逆転', 'Flip'), None, ['Toggle', 'SetFocus'], None),
    ('push button', say('色設定', 'Colors…'), None, ['Press', 'SetFocus'], None),
    ('push button', say('ｺﾋﾟｰ', 'Copy'),
     say('画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします (Ctrl+C)', 'Copy the image to the clipboard (Ctrl+C)'),
     ['Press', 'SetFocus'], None),
    ('push button', say('終了', 'Quit'), say('Orvanta を終了します (Ctrl+Q)', 'Quit Orvanta (Ctrl+Q)'),
     ['Press', 'SetFocus'], None),
]

KEYPAD = ('dialog', 'Data Input')
KEYPAD_CONTROLS = [
    ('text', say('幅、10 ～ 1000', 'Width, 10 to 1000'),
     say('4桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。',
         'At most 4 characters. Enter confirms, Escape cancels, Space presses the focused key.'), [], None),
    ('push button', say('ｷｬﾝｾﾙ', 'Cancel'), None, ['Press', 'SetFocus'], None),
    ('push button', say('ｸﾘｱ', 'Clear'), None, ['Press', 'SetFocus'], None),
    ('push button', say('確定', 'Enter'), None, ['Press', 'SetFocus'], None),
    ('push button', '7', None, ['Press', 'SetFocus'], None),
]

SETTINGS = ('dialog', say('Orvanta設定', 'Orvanta Colors'))
SETTINGS_CONTROLS = [
    ('table', say('設定色', 'Colors'),
     say('色をﾀﾞﾌﾞﾙｸﾘｯｸするか、Return・Space・F2 を押すと変更できます。',
         'Double-click a color or press Return, Space or F2 on it to change it.'), ['SetFocus'],
     None),
    ('image', say('ﾌﾟﾚﾋﾞｭｰ', 'Preview'),
     say('設定色を上から順に縦のｸﾞﾗﾃﾞｰｼｮﾝで表示します。',
         'The colors as a vertical gradation, the first at the top.'), [], None),
    ('combo box', '5', None, ['ShowMenu', 'Press'], say('色設定数:', 'Colors:')),
    ('push button', 'OK', None, ['Press', 'SetFocus'], None),
    ('push button', say('ｷｬﾝｾﾙ', 'Cancel'), None, ['Press', 'SetFocus'], None),
]
# The grid's cells in order: the header row, then each row's label and color.
GRID_CELLS = [('table column header', say('色No', 'Number'), []),
              ('table column header', say('設定色', 'Color'), [])]
for number, color in enumerate(['#FF0000', '#FFFF00', '#00FFFF', '#FF00FF', '#808040'], 1):
    GRID_CELLS += [('table row header', 'No.%d' % number, []),
                   ('table cell', say('色No.%d: %s', 'Color %d: %s') % (number, color), ['Press'])]
# Qt's own color picker, and the start of its cancel button's name ("&Cancel", "キャンセル(&C)").
PICKER = ('dialog', say('色を選択', 'Select Color'))
PICKER_CANCEL = say('キャンセル', 'Cancel')

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print('FAILED: ' + message)
    return condition


def wait_for(what, probe):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit('FAILED: timed out waiting for ' + what)


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def find(root, role, name):
    """The showing node of `role` named `name` below `root`."""
    for node in walk(root):
        if node.getRoleName() == role and node.name == name and showing(node):
            return node
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    raise SystemExit('FAILED: %s %r has no action %s' % (node.getRoleName(), node.name, name))


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def window(app, role, name):
    def probe():
        for node in children(app):
            if node.getRoleName() == role and node.name == name and showing(node):
                return node
        return None
    return wait_for('the %s %r' % (role, name), probe)


def check_controls(root, expected):
    for role, name, description, action_names, label in expected:
        node = find(root, role, name)
        if not check(node is not None, 'no showing %s %r' % (role, name)):
            continue
        if description is not None:
            check(node.description == description,
                  '%r is described %r, not %r' % (name, node.description, description))
        check(actions(node) == action_names,
              '%r has the actions %s, not %s' % (name, actions(node), action_names))
        if label is not None:
            check(labelled_by(node) == [label],
                  '%r is labelled by %s, not %r' % (name, labelled_by(node), label))


def tree(node, depth=0):
    """The tree below `node` as lines: role, name, description, actions, labelled by."""
    if not showing(node):
        return []
    line = '  ' * depth + '[%s] %r' % (node.getRoleName(), node.name)
    if node.description:
        line += ' description=%r' % node.description
    if actions(node):
        line += ' actions=%s' % actions(node)
    if labelled_by(node):
        line += ' labelled-by=%s' % labelled_by(node)
    lines = [line]
    for child in children(node):
        lines += tree(child, depth + 1)
    return lines


def main():
    app_name = sys.argv[1]

    def find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.name == app_name:
                return app
        return None
    app = wait_for('the application %r on the accessibility bus' % app_name, find_app)

    # ---- The main window ----
    main_window = window(app, *MAIN_WINDOW)
    print('\n'.join(tree(main_window)))
    check_controls(main_window, MAIN_CONTROLS)

    # ---- The keypad, opened by the width's action, cancelled by its Cancel (CAN) ----
    do_action(find(main_window, *MAIN_CONTROLS[0][:2]), 'Press')
    keypad = window(app, *KEYPAD)
    print('\n'.join(tree(keypad)))
    check_controls(keypad, KEYPAD_CONTROLS)
    do_action(find(keypad, *KEYPAD_CONTROLS[1][:2]), 'Press')
    wait_for('the keypad to close', lambda: not showing(keypad))

    # ---- The color settings, opened by 色設定; a color cell's action opens the picker ----
    do_action(find(main_window, *MAIN_CONTROLS[7][:2]), 'Press')
    settings = window(app, *SETTINGS)
    print('\n'.join(tree(settings)))
    check_controls(settings, SETTINGS_CONTROLS)
    grid = find(settings, *SETTINGS_CONTROLS[0][:2])
    if grid is not None:
        cells = [(c.getRoleName(), c.name, actions(c)) for c in children(grid)]
        check(cells == GRID_CELLS, 'the grid holds %s, not %s' % (cells, GRID_CELLS))
        do_action(grid.getChildAtIndex(5), 'Press')
        picker = window(app, *PICKER)
        cancel = [node for node in walk(picker) if node.getRoleName() == 'push button'
                  and node.name.startswith(PICKER_CANCEL) and showing(node)]
        do_action(cancel[0], 'Press')
        wait_for('the color picker to close', lambda: not showing(picker))
    do_action(find(settings, *SETTINGS_CONTROLS[4][:2]), 'Press')
    wait_for('the color settings to close', lambda: not showing(settings))

    # ---- 終了 ----
    do_action(find(main_window, *MAIN_CONTROLS[9][:2]), 'Press')
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    print('every check passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
