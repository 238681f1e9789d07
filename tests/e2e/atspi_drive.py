#!/usr/bin/env python3
"""Drives the real program from outside, as a screen reader user's assistive technology would.

Runs with DISPLAY naming an X server of its own, inside a D-Bus session of its own
(dbus-run-session -- this script):
starts the program with its accessibility on, finds the window, the download list, a row and the
status bar by their accessible names, starts and stops the row's download with the keyboard (the
list focused, the row current, Space presses the row's start/stop button) and through the File
menu's Start and Stop, and reads the status bar after each step. Ends the program with SIGTERM.
Exits 0 when everything held, 1 with the reason on standard error otherwise.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

POLL_SECONDS = 0.1
WAIT_SECONDS = 90
EXIT_SECONDS = 60
KEY_TAB = 0xFF09
KEY_SPACE = 0x20
# Tab stops between the URL box and the list; a few spare.
MAX_TAB_PRESSES = 20


class DriveError(Exception):
    pass


class Driver:
    def __init__(self, program, texts):
        self.texts = texts
        environment = dict(os.environ)
        environment.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = subprocess.Popen([program], env=environment)

    def wait_for(self, what, probe, seconds=WAIT_SECONDS):
        """Polls probe until it gives something other than None or False, and returns that."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = probe()
            except (GLib.Error, LookupError):
                # objects come and go while the window changes
                value = None
            if value is not None and value is not False:
                return value
            if self.program.poll() is not None:
                raise DriveError(f"the program ended (code {self.program.returncode}) while waiting for {what}")
            if time.monotonic() > deadline:
                raise DriveError(f"waited {seconds} s in vain for {what}")
            time.sleep(POLL_SECONDS)

    def step(self, text):
        print(f"atspi_drive: {text}", flush=True)

    def find_application(self):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.program.pid:
                return application
        return None

    @staticmethod
    def fresh(accessible):
        # names and states change without the client being told of every change
        accessible.clear_cache()
        return accessible

    @staticmethod
    def has_state(accessible, state):
        return Driver.fresh(accessible).getState().contains(state)

    @staticmethod
    def find(root, role, name):
        return pyatspi.findDescendant(root, lambda o: o is not None and o.getRole() == role and o.name == name)

    def cell(self, row):
        cell = self.list.queryTable().getAccessibleAt(row, 0)
        if cell is None:
            raise LookupError(f"no row {row}")
        return self.fresh(cell)

    def row_status(self):
        return self.cell(self.row).description

    def row_percent(self):
        match = re.search(r"(\d+)%", self.row_status())
        return int(match.group(1)) if match else -1

    def status_matches(self, pattern, numbers):
        regex = ""
        values = iter(numbers)
        for part in re.split(r"(%[sd])", pattern):
            regex += ".*" if part == "%s" else str(next(values)) if part == "%d" else re.escape(part)
        return re.fullmatch(regex, self.fresh(self.status_label).description.strip()) is not None

    def press_key(self, keysym):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

    def wait_for_state(self, word, what):
        self.wait_for(what, lambda: self.row_status().startswith(word))

    def wait_running(self, what):
        self.wait_for_state(self.texts["downloading"], what)
        self.wait_for(
            "the status bar counting one download",
            lambda: self.status_matches(self.texts["status_running"], [1, self.texts["item_count"]]),
        )

    def wait_paused(self, what):
        self.wait_for_state(self.texts["paused"], what)
        self.wait_for(
            "the status bar without downloads",
            lambda: self.status_matches(self.texts["status_idle"], [self.texts["item_count"]]),
        )

    def open_window(self):
        self.step("finding the window")
        application = self.wait_for("the program on the accessibility bus", self.find_application)
        self.frame = self.wait_for(
            "its window", lambda: pyatspi.findDescendant(application, lambda o: o.getRole() == pyatspi.ROLE_FRAME)
        )
        self.list = self.wait_for(
            "the download list", lambda: self.find(self.frame, pyatspi.ROLE_LIST, self.texts["list"])
        )
        self.status_label = self.find(self.frame, pyatspi.ROLE_LABEL, self.texts["status_label"])
        self.address_label = self.find(self.frame, pyatspi.ROLE_LABEL, self.texts["address_label"])
        if self.status_label is None or self.address_label is None:
            raise DriveError("the status bar's labels have no accessible names")
        prefix = self.texts["row"] + ", "
        self.row = self.wait_for(
            "the row by its name",
            lambda: next((i for i in range(self.list.childCount) if self.cell(i).name.startswith(prefix)), None),
        )
        self.wait_paused("the row paused at start")

    def focus_list(self):
        self.step("activating the window and moving to the list with Tab")
        # a click where it changes nothing: the status text
        extents = self.status_label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2, "b1c")
        self.wait_for("the window active", lambda: self.has_state(self.frame, pyatspi.STATE_ACTIVE))
        focused = self.wait_for("a focused control", self.focused)
        for _ in range(MAX_TAB_PRESSES):
            if self.has_state(self.list, pyatspi.STATE_FOCUSED):
                return
            self.press_key(KEY_TAB)
            # one press at a time, so that none is taken before the last has moved the focus
            before = self.identity(focused)
            focused = self.wait_for("the focus to move on", lambda: self.focused_other_than(before))
        raise DriveError(f"Tab never reached the download list ({MAX_TAB_PRESSES} presses)")

    def focused(self):
        return pyatspi.findDescendant(self.frame, lambda o: o is not None and self.has_state(o, pyatspi.STATE_FOCUSED))

    @staticmethod
    def identity(accessible):
        return (accessible.getRoleName(), accessible.name, accessible.getIndexInParent())

    def focused_other_than(self, identity):
        focused = self.focused()
        return focused if focused is not None and self.identity(focused) != identity else None

    def select_row(self):
        self.step("selecting the row through the list's selection")
        table = self.list.queryTable()
        for row in table.getSelectedRows():
            if row != self.row:
                table.removeRowSelection(row)
        if not table.isRowSelected(self.row):
            table.addRowSelection(self.row)
        self.wait_for("the selected row current", lambda: self.has_state(self.cell(self.row), pyatspi.STATE_FOCUSED))
        self.wait_for(
            "the row's address in the status bar",
            lambda: self.fresh(self.address_label).description == self.texts["row_url"],
        )

    def row_button(self):
        self.step("starting the download with Space")
        self.press_key(KEY_SPACE)
        self.wait_running("the row downloading after Space")
        self.wait_for("progress", lambda: self.row_percent() > 0)
        self.step("stopping it with Space")
        self.press_key(KEY_SPACE)
        self.wait_paused("the row paused after Space")

    def invoke_menu_item(self, name):
        menu_bar = pyatspi.findDescendant(self.frame, lambda o: o is not None and o.getRole() == pyatspi.ROLE_MENU_BAR)
        file_menu = self.find(menu_bar, pyatspi.ROLE_MENU_ITEM, self.texts["file_menu"])
        if file_menu is None:
            raise DriveError("no File menu by its name")
        item = self.find(file_menu, pyatspi.ROLE_MENU_ITEM, name)
        if item is None:
            raise DriveError(f"no {name} item in the File menu")
        self.wait_for(f"{name} enabled", lambda: self.has_state(item, pyatspi.STATE_ENABLED))
        action = item.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise DriveError(f"{name} offers no Press action: {names}")
        action.doAction(names.index("Press"))

    def menu(self):
        paused_at = self.row_percent()
        self.step("resuming the download with File > Start")
        self.invoke_menu_item(self.texts["start"])
        self.wait_running("the row downloading after File > Start")
        self.wait_for("progress beyond the paused point", lambda: self.row_percent() > paused_at)
        self.step("stopping it with File > Stop")
        self.invoke_menu_item(self.texts["stop"])
        self.wait_paused("the row paused after File > Stop")

    def close(self):
        if self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
        try:
            return self.program.wait(EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
            raise DriveError(f"the program did not end within {EXIT_SECONDS} s of SIGTERM")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--texts", required=True, help="JSON: the language's texts and the row to drive")
    arguments = parser.parse_args()
    driver = Driver(arguments.program, json.loads(arguments.texts))
    failure = None
    try:
        driver.open_window()
        driver.focus_list()
        driver.select_row()
        driver.row_button()
        driver.menu()
    except DriveError as error:
        failure = str(error)
    finally:
        # whatever went wrong, the program gets its ordinary close
        try:
            code = driver.close()
            if failure is None and code != 0:
                failure = f"the program ended with code {code} after SIGTERM"
        except DriveError as error:
            failure = failure or str(error)
    if failure is not None:
        print(f"atspi_drive: {failure}", file=sys.stderr)
        return 1
    driver.step("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
