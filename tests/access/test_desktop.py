"""Files and links opened from the desktop, handed to the running window by
a second start, as a screen reader user meets them: what an import would
add, read and answered from the keyboard; a tel: link's question; and a
link that comes while the first window is still open waits for it."""

import os
import subprocess
import unittest

import screenreader as sr
from test_keyboard import Modem
from test_screen_reader import BOOK, SPOKEN, ScreenReaderCase, shown

# The preview's title and its two buttons, language by language.
PREVIEW = {
    "pt": ("Importar", "OK", "Cancelar"),
    "en": ("Import", "OK", "Cancel"),
    "es": ("Importar", "OK", "Cancelar"),
    "fr": ("Importer", "OK", "Annuler"),
}

CARD = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe Ray\r\nTEL:555 7777\r\nEND:VCARD\r\n"


class OpenedFromDesktop(ScreenReaderCase):
    def start(self, language):
        self.modem = Modem()
        self.addCleanup(self.modem.close)
        settings = b"ComPort=2\r\n[Ports]\r\nCOM2=" + self.modem.path.encode() + b"\r\n"
        program, log = self.open(language, settings=settings)
        with open(os.path.join(program.folder, "new.vcf"), "w", newline="") as out:
            out.write(CARD)
        return program, log

    def hand_over(self, program, argument):
        """A second start, as the desktop runs it: it hands over and ends."""
        second = subprocess.run([program.exe, argument], cwd=program.folder, env=program.env,
                                capture_output=True, timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)

    def test_the_preview_is_read_and_answered_from_the_keyboard_in_every_language(self):
        for language, (title, ok, cancel) in PREVIEW.items():
            if language not in os.environ.get("READER_LANGUAGES", language):
                continue
            with self.subTest(language=language):
                program, log = self.start(language)
                contacts = SPOKEN[language]["list panel"][0][1]
                log.wait_focus("list", contacts)
                self.hand_over(program, "new.vcf")
                preview = program.wait_window("dialog", title)
                log.wait_focus("push button", ok)
                controls = shown(preview, {"label", "push button"})
                self.assertEqual([r for r, _ in controls], ["label", "push button", "push button"])
                self.assertIn("new.vcf", controls[0][1])
                self.assertEqual([n for _, n in controls[1:]], [ok, cancel])
                self.assertNamed(preview, "the import preview")
                log.clear()
                sr.key(sr.KEY["Escape"])
                sr.wait_for(lambda: program.window("dialog") is None, "the preview closed")
                log.wait_focus("list", contacts)
                self.assertEqual([sr.name(n) for n in sr.find(program.main(), "list item")],
                                 ["Ann Lee, 555 1234", "Bob Roe, 555 4321"])
                program.stop()

    def test_a_link_that_comes_while_the_preview_is_open_asks_only_once_it_has_closed(self):
        program, log = self.start("en")
        log.wait_focus("list", "Contacts")
        self.hand_over(program, "new.vcf")
        program.wait_window("dialog", "Import")
        log.wait_focus("push button", "OK")
        self.hand_over(program, "tel:+351-21-000-0000")
        sr.pump(1.0)
        self.assertIsNone(program.window("alert"), "the question opened over the preview")
        # OK imports; then the link's question, its number read and the
        # focus on its default answer; No dials nothing and gives the list
        # the focus again.
        log.clear()
        sr.key(sr.KEY["Return"])
        question = program.wait_window("alert")
        log.wait_focus("push button", "Yes")
        self.assertTrue(any("+351210000000" in n for _, n in shown(question, {"label"})),
                        sr.describe(question))
        log.clear()
        sr.key(sr.KEY["Escape"])
        sr.wait_for(lambda: program.window("alert") is None, "the question closed")
        log.wait_focus("list", "Contacts")
        self.assertEqual([sr.name(n) for n in sr.find(program.main(), "list item")],
                         ["Ann Lee, 555 1234", "Bob Roe, 555 4321", "Zoe Ray, 555 7777"])


if __name__ == "__main__":
    unittest.main()
