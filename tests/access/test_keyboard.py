"""A whole session from the keyboard alone, as a blind user runs it: add a
contact, find it, change it, dial it on a modem (a pseudo-terminal here) and
delete it, hearing each step through the accessibility bus. No pointer
event is sent, and no accessible action either: only keys."""

import os
import select
import unittest

import screenreader as sr
from test_screen_reader import BOOK, ScreenReaderCase

# The list panel's controls in the order Tab walks them.
LIST_PANEL_ORDER = [
    ("push button", "about.."),
    ("text", "Text to search"),
    ("push button", "search"),
    ("push button", "birthday list"),
    ("push button", "show detail"),
    ("push button", "print all"),
    ("push button", "options"),
    ("push button", "new record"),
    ("push button", "exit"),
    ("list", "Contacts"),
]


class Modem:
    """A pseudo-terminal standing in for the modem: what the program sends
    to the port is read at the other end."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.received = b""

    def read(self, until, timeout=sr.TIMEOUT):
        def arrived():
            while select.select([self.master], [], [], 0)[0]:
                self.received += os.read(self.master, 4096)
            return until in self.received

        sr.wait_for(arrived, "%r on the modem's line" % until, timeout)
        return self.received

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class KeyboardOnly(ScreenReaderCase):
    def start(self):
        self.modem = Modem()
        self.addCleanup(self.modem.close)
        settings = b"ComPort=2\r\n[Ports]\r\nCOM2=" + self.modem.path.encode() + b"\r\n"
        program, log = self.open("en", settings=settings)
        log.wait_focus("list", "Contacts")
        return program, log

    def focus_order(self, log, backwards):
        heard = []
        for _ in LIST_PANEL_ORDER:
            if backwards:
                sr.chord("Shift_L", sr.KEY["Tab"])
            else:
                sr.key(sr.KEY["Tab"])
            sr.pump(0.2)
            last = log.last()
            if last[0] == "list item":
                last = ("list", sr.name(last[2].get_parent()))
            heard.append(last[:2])
        return heard

    def test_tab_walks_every_control_of_the_list_panel_in_the_layouts_order_and_round(self):
        program, log = self.start()
        self.assertEqual(self.focus_order(log, backwards=False), LIST_PANEL_ORDER)
        backwards = LIST_PANEL_ORDER[-2::-1] + LIST_PANEL_ORDER[-1:]
        self.assertEqual(self.focus_order(log, backwards=True), backwards)

    def test_add_find_change_dial_and_delete_without_a_pointer(self):
        program, log = self.start()
        main = program.main()

        # Add.
        sr.tab_to(log, "push button", "new record")
        sr.key(sr.KEY["space"])
        name = log.wait_focus("text", "Name")
        sr.type_text("Zoe Kim")
        self.assertEqual(sr.value_text(name), "Zoe Kim")
        phone = sr.tab_to(log, "text", "Phone")
        sr.type_text("555 0000")
        sr.tab_to(log, "push button", "save record")
        sr.key(sr.KEY["space"])
        log.wait_focus("text", "Name")
        sr.tab_to(log, "push button", "list all")
        sr.key(sr.KEY["space"])
        log.wait_focus("list", "Contacts")
        self.assertIn("Zoe Kim, 555 0000", [sr.name(n) for n in sr.find(main, "list item")])

        # Find it, and open it from the result list.
        sr.tab_to(log, "text", "Text to search")
        sr.type_text("kim")
        sr.tab_to(log, "push button", "search")
        sr.key(sr.KEY["space"])
        results = log.wait_focus("list", "Contacts found")
        self.assertEqual([sr.name(n) for n in sr.find(results, "list item")
                          if "focused" in sr.states(n)], ["Zoe Kim, 555 0000"])
        sr.key(sr.KEY["Return"])
        log.wait_focus("text")
        self.assertEqual(sr.value_text(name), "Zoe Kim")

        # A contact opened from the results is only read; to change it, back
        # to the contact list, whose line followed it, and open it there.
        sr.tab_to(log, "push button", "list all")
        sr.key(sr.KEY["space"])
        contacts = log.wait_focus("list", "Contacts")
        self.assertEqual([sr.name(n) for n in sr.find(contacts, "list item")
                          if "selected" in sr.states(n)], ["Zoe Kim, 555 0000"])
        sr.key(sr.KEY["Return"])
        log.wait_focus("text")
        self.assertEqual(sr.value_text(name), "Zoe Kim")

        # Change the number: a field the keyboard enters has its text chosen,
        # so typing replaces it.
        sr.tab_to(log, "text", "Phone")
        sr.type_text("555 1111")
        self.assertEqual(sr.value_text(phone), "555 1111")
        sr.tab_to(log, "push button", "save record")
        sr.key(sr.KEY["space"])
        log.wait_focus("text", "Name")

        # Dial it. A save leaves no line of the contact list chosen, and the
        # dial button dials the chosen line: choose it with the arrows.
        sr.tab_to(log, "push button", "list all")
        sr.key(sr.KEY["space"])
        log.wait_focus("list", "Contacts")
        for _ in range(3):
            if log.last()[:2] == ("list item", "Zoe Kim, 555 1111"):
                break
            sr.key(sr.KEY["Down"])
            sr.pump(0.2)
        self.assertEqual(log.last()[:2], ("list item", "Zoe Kim, 555 1111"))
        sr.key(sr.KEY["Return"])
        log.wait_focus("text")
        sr.tab_to(log, "push button", "dial")
        sr.key(sr.KEY["space"])
        question = program.wait_window("alert", "Confirm")
        self.assertIn("555 1111", " ".join(sr.name(n) for n in sr.find(question, "label")))
        log.wait_focus("push button", "Yes")
        sr.key(sr.KEY["Return"])
        self.assertIn(b"ATDT555 1111", self.modem.read(b"ATDT555 1111"))
        program.wait_window("alert")
        sr.key(sr.KEY["Return"])
        self.modem.read(b"ATH")
        log.wait_focus("push button", "dial")

        # Delete it, and hear the list again without it.
        sr.tab_to(log, "push button", "delete")
        sr.key(sr.KEY["space"])
        program.wait_window("alert")
        log.wait_focus("push button", "OK")
        sr.key(sr.KEY["Return"])
        log.wait_focus("list", "Contacts")
        sr.wait_for(lambda: [sr.name(n) for n in sr.find(main, "list item")]
                    == ["Ann Lee, 555 1234", "Bob Roe, 555 4321"], "the list without Zoe")

        # Escape ends the program.
        sr.key(sr.KEY["Escape"])
        self.assertEqual(program.process.wait(sr.TIMEOUT), 0, program.said())

    def test_shift_f10_opens_the_context_menu_and_a_shared_letter_reaches_both_items(self):
        program, log = self.open("pt", book=BOOK)
        log.wait_focus("list", "Contactos")
        sr.chord("Shift_L", sr.KEY["F10"])
        # The menu opens with no item chosen; its letters choose them.
        sr.key(ord("p"))
        log.wait_focus("menu item", "Procurar")
        sr.key(ord("p"))
        log.wait_focus("menu item", "Print all")
        sr.key(sr.KEY["Escape"])
        sr.pump(0.5)
        self.assertIsNone(program.process.poll(), "Escape closed the menu, not the program")
        # The menu gone, the keys are the list's again.
        sr.key(sr.KEY["Down"])
        log.wait_focus("list", "Contactos")
        self.assertEqual(log.last()[:2], ("list item", "Bob Roe, 555 4321"))


if __name__ == "__main__":
    unittest.main()
