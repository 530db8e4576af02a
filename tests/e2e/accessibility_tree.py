#!/usr/bin/python3
"""Orvanta's three windows as a screen reader reads them, through AT-SPI (pyatspi).

Finds the running application by its name, prints the main window's tree, checks the roles,
names, descriptions, relations and actions of the main window's controls, then opens the keypad
and the color settings through their controls' actions (as a screen reader user does), checks
them, cancels them through their own buttons' actions, and finally presses "終了".

usage: accessibility_tree.py APPLICATION-NAME
Exit status 0 when every check passed, 1 otherwise (each failed check is printed).
"""
import sys
import time

import pyatspi

TIMEOUT = 15.0

# ---- What the main window must show: (role, name) -> description, actions, labelled by ----
MAIN_WINDOW = ('frame', 'Orvanta Ver.0.03')
MAIN_CONTROLS = [
    ('push button', 'Width 200', 'Double-click it or press Alt+W to change it on the keypad.',
     ['Press'], '幅:'),
    ('push button', 'Height 100', 'Double-click it or press Alt+H to change it on the keypad.',
     ['Press'], '高さ:'),
    ('push button', 'Repeat count 1.0',
     'Double-click it or press Alt+R to change it on the keypad.', ['Press'], '回数:'),
    ('push button', 'Offset 0.00', 'Double-click it or press Alt+O to change it on the keypad.',
     ['Press'], 'ｵﾌｾｯﾄ:'),
    ('image', 'Gradation image', '200 × 100 pixels, direction: 縦, colors: 5', ['ShowMenu'],
     None),
    ('combo box', '縦', None, ['ShowMenu', 'Press'], '方向:'),
    ('check box', '逆転', None, ['Toggle', 'SetFocus'], None),
    ('push button', '色設定', None, ['Press', 'SetFocus'], None),
    ('push button', 'ｺﾋﾟｰ', None, ['Press', 'SetFocus'], None),
    ('push button', '終了', None, ['Press', 'SetFocus'], None),
]

KEYPAD = ('dialog', 'Data Input')
KEYPAD_CONTROLS = [
    ('text', 'Width, 10 to 1000', 'At most 4 characters. Enter confirms, Escape cancels.', [],
     None),
    ('push button', 'Cancel', None, ['Press', 'SetFocus'], None),
    ('push button', 'Clear', None, ['Press', 'SetFocus'], None),
    ('push button', 'Enter', None, ['Press', 'SetFocus'], None),
    ('push button', '7', None, ['Press', 'SetFocus'], None),
]

SETTINGS = ('dialog', 'Orvanta設定')
SETTINGS_CONTROLS = [
    ('table', 'Colors',
     'Double-click a color or press Return, Space or F2 on it to change it.', ['SetFocus'], None),
    ('image', 'Preview', 'The colors as a vertical gradation, the first at the top.', [], None),
    ('combo box', '5', None, ['ShowMenu', 'Press'], '色設定数:'),
    ('push button', 'OK', None, ['Press', 'SetFocus'], None),
    ('push button', 'ｷｬﾝｾﾙ', None, ['Press', 'SetFocus'], None),
]
# The grid's cells in order: the header row, then each row's label and color.
GRID_CELLS = [
    ('table column header', '色No', []), ('table column header', '設定色', []),
    ('table row header', 'No.1', []), ('table cell', 'Color 1: #FF0000', ['Press']),
    ('table row header', 'No.2', []), ('table cell', 'Color 2: #FFFF00', ['Press']),
    ('table row header', 'No.3', []), ('table cell', 'Color 3: #00FFFF', ['Press']),
    ('table row header', 'No.4', []), ('table cell', 'Color 4: #FF00FF', ['Press']),
    ('table row header', 'No.5', []), ('table cell', 'Color 5: #808040', ['Press']),
]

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
    do_action(find(main_window, 'push button', 'Width 200'), 'Press')
    keypad = window(app, *KEYPAD)
    print('\n'.join(tree(keypad)))
    check_controls(keypad, KEYPAD_CONTROLS)
    do_action(find(keypad, 'push button', 'Cancel'), 'Press')
    wait_for('the keypad to close', lambda: not showing(keypad))

    # ---- The color settings, opened by 色設定; a color cell's action opens the picker ----
    do_action(find(main_window, 'push button', '色設定'), 'Press')
    settings = window(app, *SETTINGS)
    print('\n'.join(tree(settings)))
    check_controls(settings, SETTINGS_CONTROLS)
    grid = find(settings, 'table', 'Colors')
    if grid is not None:
        cells = [(c.getRoleName(), c.name, actions(c)) for c in children(grid)]
        check(cells == GRID_CELLS, 'the grid holds %s, not %s' % (cells, GRID_CELLS))
        do_action(grid.getChildAtIndex(5), 'Press')
        picker = window(app, 'dialog', 'Select Color')
        do_action(find(picker, 'push button', 'Cancel'), 'Press')
        wait_for('the color picker to close', lambda: not showing(picker))
    do_action(find(settings, 'push button', 'ｷｬﾝｾﾙ'), 'Press')
    wait_for('the color settings to close', lambda: not showing(settings))

    # ---- 終了 ----
    do_action(find(main_window, 'push button', '終了'), 'Press')
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    print('every check passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
