#!/usr/bin/python3
# SPDX-License-Identifier: LicenseRef-Proprietary
# Works the real program as a person would, on the display and accessibility bus that
# test_release.sh starts for it: the mouse clicks the menus and the buttons (xdotool), and the
# accessibility tree tells where they are and what every message box says. Every box met on the
# way is answered (No to a question, its only button otherwise) and its text printed as
# "told: <text>"; the program's process id is printed as "pid <id>".
# Usage: drive_program.py start EXECUTABLE SECONDS    until the main window shows
#        drive_program.py update EXECUTABLE SECONDS   the main menu's update command, until the
#                                                     box that ends it is answered
import subprocess
import sys
import time

import pyatspi

MAIN_WINDOW = "Nuvaro"
UPDATE_MENU = "تحديث"
UPDATE_COMMAND = "تحديث نسختك"
NO = "لا"


class Timeout(Exception):
    pass


def children(node):
    try:
        return [child for child in node if child is not None]
    except Exception:
        return []


def showing(node):
    try:
        state = node.getState()
        return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box if box.width > 0 and box.height > 0 else None


def find(node, role, name=None):
    """The showing nodes under node of that role (and name), depth first."""
    found = []
    for child in children(node):
        if not showing(child):
            continue
        if child.getRoleName() == role and (name is None or child.name == name):
            found.append(child)
        found.extend(find(child, role, name))
    return found


def programs(executable):
    """The accessible applications of the program started from this very file: one that is
    ending after an update step may still be listed beside the one that starts."""
    found = []
    for application in children(pyatspi.Registry.getDesktop(0)):
        try:
            if application.description == executable:
                found.append(application)
        except Exception:
            continue
    return found


def click(node):
    box = extents(node)
    if box is None:
        return False
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=10)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "1"], check=True, timeout=10)
    return True


def answer_boxes(application):
    """Answers every message box on the screen; true when there was one."""
    answered = False
    for box in find(application, "alert"):
        labels = [label.name for label in find(box, "label") if label.name]
        buttons = find(box, "push button")
        if not buttons:
            continue
        choice = next((button for button in buttons if button.name == NO), buttons[0])
        if click(choice):
            print("told: " + "\n".join(labels), flush=True)
            answered = True
    return answered


def wait(deadline, what, step):
    """Repeats step until it gives something, or raises Timeout(what) at the deadline."""
    while time.monotonic() < deadline:
        result = step()
        if result:
            return result
        time.sleep(0.2)
    raise Timeout(what)


def start(executable, deadline):
    def main_window():
        for application in programs(executable):
            if answer_boxes(application):
                return None
            for frame in find(application, "frame"):
                if frame.name.startswith(MAIN_WINDOW) and extents(frame):
                    return application
        return None

    application = wait(deadline, "the main window", main_window)
    print(f"pid {application.get_process_id()}", flush=True)
    return application


def update(executable, deadline):
    application = start(executable, deadline)

    def update_command():
        return next(iter(find(application, "menu item", UPDATE_COMMAND)), None)

    command = None
    # A click on a menu that is already open closes it: each try looks first, then clicks.
    for _ in range(5):
        if update_command() is None:
            menus = find(application, "menu item", UPDATE_MENU)
            if menus:
                click(menus[0])
        try:
            command = wait(min(deadline, time.monotonic() + 3), "the update command",
                           update_command)
            break
        except Timeout:
            continue
    if command is None or not click(command):
        raise Timeout("the update command in the menu")
    # The command ends with one box: done, refused, failed or nothing newer.
    wait(deadline, "the box that ends the update", lambda: answer_boxes(application))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("start", "update"):
        print("usage: drive_program.py start|update EXECUTABLE SECONDS", file=sys.stderr)
        return 2
    what, executable, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    try:
        (start if what == "start" else update)(executable, deadline)
    except Timeout as timeout:
        print(f"drive_program: no {timeout} within {seconds:g} s", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
