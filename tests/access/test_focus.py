"""Where the focus goes, as the reader announces it: presses that open a
window answer at once, the window takes the focus and gives it back, and
every command leaves the focus on a control that makes sense."""

import unittest

import screenreader as sr
from test_screen_reader import ScreenReaderCase


def before(log):
    last = log.last()
    return None if last is None else last[:2]


class PressesAnswerAtOnce(ScreenReaderCase):
    # The window's panel to go to first, the button pressed, the window it
    # opens, the control that takes the focus there, and the button that
    # closes it (None: Escape).
    CASES = [
        ("about box", None, "about..", "dialog", ("link", "kadrel@example.org"), None),
        ("preferences", None, "options", "dialog", ("push button", "ok"),
         ("push button", "cancel")),
        ("number chooser", "show detail", "dial", "dialog",
         ("combo box", "Choose the number to dial to :"), ("push button", "Cancel")),
        ("erase question", "show detail", "Erase the data file", "alert", ("push button", "No"),
         ("push button", "No")),
    ]

    def test_a_button_that_opens_a_window_answers_the_press_before_the_window_opens(self):
        for what, panel, button, window_role, focus, closer in self.CASES:
            with self.subTest(what):
                program, log = self.open("en")
                main = program.main()
                if panel:
                    self.press(main, "push button", panel)
                    log.wait_focus("text")
                sr.pump(0.3)
                was = before(log)
                self.press(main, "push button", button)
                window = program.wait_window(window_role)
                landed = log.wait_focus(*focus)
                self.assertIsNotNone(landed)
                log.clear()
                if closer is None:
                    sr.key(sr.KEY["Escape"])
                else:
                    self.press(window, *closer)
                sr.wait_for(lambda: program.window(window_role) is None, what + " closed")
                # The window gives the focus back to where it was.
                log.wait_focus(*was)
                program.stop()


class FocusAfterCommands(ScreenReaderCase):
    def test_every_command_leaves_the_focus_where_the_user_goes_on(self):
        self.in_every_language(self.check_language)

    def check_language(self, language, spoken):
        program, log = self.open(language)
        main = program.main()
        name_field = spoken["fields"][0]
        contacts = spoken["list panel"][0][1]

        # A new record: the name field, empty.
        self.press(main, "push button", spoken["list panel"][8][1])
        field = log.wait_focus("text", name_field)
        self.assertEqual(sr.value_text(field), "")
        field.set_text_contents("Cy Doe")
        sr.key(sr.KEY["Tab"])
        log.wait_focus("text", spoken["fields"][1])
        # Saving it: the name field again, ready for the next one.
        self.press(main, "push button", spoken["editor buttons"][2])
        log.wait_focus("text", name_field)
        # List all: the contact list, on a line.
        self.press(main, "push button", spoken["editor buttons"][5])
        log.wait_focus("list", contacts)
        self.assertEqual([sr.name(n) for n in sr.find(main, "list item")],
                         ["Ann Lee, 555 1234", "Bob Roe, 555 4321", "Cy Doe"])
        # A search: the result list.
        sr.find_one(main, "text", spoken["list panel"][2][1]).set_text_contents("Doe")
        self.press(main, "push button", spoken["list panel"][3][1])
        log.wait_focus("list", spoken["found list"])
        # Back, and a delete from the list's Delete key: the question, then
        # the list again.
        self.press(main, "push button", spoken["list ok"])
        log.wait_focus("list", contacts)
        sr.key(sr.KEY["Down"])
        sr.key(sr.KEY["Down"])
        log.clear()
        sr.key(sr.KEY["Delete"])
        box = program.wait_window("alert")
        log.wait_focus("push button", "OK")
        log.clear()
        self.press(box, "push button", "OK")
        log.wait_focus("list", contacts)
        sr.wait_for(lambda: [sr.name(n) for n in sr.find(main, "list item")]
                    == ["Ann Lee, 555 1234", "Bob Roe, 555 4321"], "the deleted line gone")


if __name__ == "__main__":
    unittest.main()
