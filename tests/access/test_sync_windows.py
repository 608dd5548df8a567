"""The synchronisation's windows as a screen reader meets them: the settings
dialog and the progress dialog opened from the context menu, in each
language, each press answered at once and the focus back on the list when
they close."""

import os
import socket
import unittest

import screenreader as sr
from test_screen_reader import BOOK, SPOKEN, ScreenReaderCase, shown

# What the reader hears, language by language: the two menu items, the
# settings dialog's title, fields (by their labels) and buttons, and the
# progress dialog's title, first step, bar and button.
SYNC_SPOKEN = {
    "pt": {
        "items": ("Sincronizar", "Definições de sincronização..."),
        "settings": "Definições de sincronização",
        "fields": [("text", "Endereço do servidor"), ("text", "Nome de utilizador"),
                   ("password text", "Palavra-passe")],
        "buttons": ["Testar", "OK", "Cancelar"],
        "progress": ("Sincronizar", "A ler as alterações do servidor", "Progresso", "Cancelar"),
    },
    "en": {
        "items": ("Synchronise", "Sync settings..."),
        "settings": "Sync settings",
        "fields": [("text", "Server address"), ("text", "User name"),
                   ("password text", "Password")],
        "buttons": ["Test", "OK", "Cancel"],
        "progress": ("Synchronise", "Reading the server's changes", "Progress", "Cancel"),
    },
    "es": {
        "items": ("Sincronizar", "Ajustes de sincronización..."),
        "settings": "Ajustes de sincronización",
        "fields": [("text", "Dirección del servidor"), ("text", "Nombre de usuario"),
                   ("password text", "Contraseña")],
        "buttons": ["Probar", "Aceptar", "Cancelar"],
        "progress": ("Sincronizar", "Leyendo los cambios del servidor", "Progreso", "Cancelar"),
    },
    "fr": {
        "items": ("Synchroniser", "Réglages de synchronisation..."),
        "settings": "Réglages de synchronisation",
        "fields": [("text", "Adresse du serveur"), ("text", "Nom d'utilisateur"),
                   ("password text", "Mot de passe")],
        "buttons": ["Tester", "OK", "Annuler"],
        "progress": ("Synchroniser", "Lecture des modifications du serveur", "Progression",
                     "Annuler"),
    },
}


class SilentServer:
    """A loopback port that takes connections and never answers, so that a
    sync stays on its first step until the test closes it."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.port = self.socket.getsockname()[1]

    def close(self):
        # The connections still waiting are refused with it.
        if self.socket is not None:
            self.socket.close()
            self.socket = None


class SyncWindows(ScreenReaderCase):
    def test_the_sync_windows_name_their_controls_and_give_the_focus_back(self):
        for language, spoken in SYNC_SPOKEN.items():
            if language not in os.environ.get("READER_LANGUAGES", language):
                continue
            with self.subTest(language=language):
                self.check_language(language, spoken)

    def open_with_server(self, language):
        server = SilentServer()
        self.addCleanup(server.close)
        settings = b"[Sync]\r\nUrl=http://127.0.0.1:%d/\r\nUser=ann\r\n" % server.port
        program = sr.Program(language, vcard=BOOK, settings=settings)
        self.addCleanup(program.stop)
        program.env["KADREL_SYNC_PASSWORD"] = "secret"
        log = sr.FocusLog()
        self.addCleanup(log.close)
        program.start()
        return program, log, server

    def menu_item(self, program, log, item):
        """Opens the context menu from the keyboard; the item named there.
        The menu is no window of the program's on the bus: it is found from
        its first item, which Down gives the focus."""
        sr.chord("Shift_L", sr.KEY["F10"])
        sr.key(sr.KEY["Down"])
        first = log.wait_focus("menu item")
        menu = first.get_parent()
        found = [n for n in sr.children(menu) if sr.role(n) == "menu item" and sr.name(n) == item]
        self.assertEqual(len(found), 1, sr.describe(menu))
        return found[0]

    def press_item(self, program, log, item):
        node = self.menu_item(program, log, item)
        took = sr.press(node)
        self.assertLess(took, 1.0, "pressing the menu item %r kept the reader waiting" % item)
        sr.wait_for(lambda: not sr.showing(node), "the menu closed")

    def check_language(self, language, spoken):
        program, log, server = self.open_with_server(language)
        contacts = SPOKEN[language]["list panel"][0][1]
        log.wait_focus("list", contacts)

        # The settings: the fields read by their labels, the address first.
        self.press_item(program, log, spoken["items"][1])
        dialog = program.wait_window("dialog", spoken["settings"])
        log.wait_focus("text", spoken["fields"][0][1])
        self.assertEqual(shown(dialog, {"text", "password text"}), spoken["fields"])
        self.assertEqual(sr.value_text(sr.find_one(dialog, "text", spoken["fields"][0][1])),
                         "http://127.0.0.1:%d/" % server.port)
        self.assertEqual([n for _, n in shown(dialog, {"push button"})], spoken["buttons"])
        self.assertNamed(dialog, "the sync settings")
        log.clear()
        self.press(dialog, "push button", spoken["buttons"][2])
        sr.wait_for(lambda: program.window("dialog") is None, "the sync settings closed")
        log.wait_focus("list", contacts)

        # The progress: what it does, the bar named and telling the same,
        # Cancel with the focus.
        title, step, bar_name, cancel = spoken["progress"]
        self.press_item(program, log, spoken["items"][0])
        progress = program.wait_window("dialog", title)
        log.wait_focus("push button", cancel)
        self.assertEqual(shown(progress, {"label", "progress bar", "push button"}),
                         [("label", step), ("progress bar", bar_name), ("push button", cancel)])
        bar = sr.find_one(progress, "progress bar", bar_name)
        self.assertEqual(bar.get_description(), step)
        self.assertNamed(progress, "the sync progress")
        # Cancel answers at once, though the sync waits on the server.
        self.press(progress, "push button", cancel)
        sr.wait_for(lambda: "enabled" not in sr.states(sr.find_one(progress, "push button",
                                                                     cancel)),
                    "Cancel taken")
        self.assertNotEqual(bar.get_description(), step)
        # The server gone, the sync ends with its reason; the box closed, the
        # focus is on the list again.
        server.close()
        program.wait_window("alert")
        log.clear()
        sr.key(sr.KEY["Return"])
        sr.wait_for(lambda: program.window("alert") is None, "the error box closed")
        log.wait_focus("list", contacts)
        self.assertIsNone(program.process.poll(), program.said())
        program.stop()


if __name__ == "__main__":
    unittest.main()
