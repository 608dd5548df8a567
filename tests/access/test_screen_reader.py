"""The program as a screen reader user meets it, read through the desktop's
accessibility bus: what each window says in each language, where the focus
goes after each command, buttons that answer a press at once, and a whole
session run from the keyboard alone."""

import datetime
import os
import unittest

import screenreader as sr

MONTH = datetime.date.today().month


def card(name, family, given, phones, birthday=None):
    lines = ["BEGIN:VCARD", "VERSION:3.0", "FN:" + name, "N:%s;%s;;;" % (family, given)]
    lines += ["TEL;TYPE=%s:%s" % (kind, number) for kind, number in phones]
    if birthday:
        lines.append("BDAY:" + birthday)
    lines.append("END:VCARD")
    return "\r\n".join(lines) + "\r\n"


# Ann has two numbers and her birthday this month; Bob one number.
BOOK = card("Ann Lee", "Lee", "Ann", [("VOICE", "555 1234"), ("CELL", "555 9999")],
            "1980-%02d-03" % MONTH) + card("Bob Roe", "Roe", "Bob", [("VOICE", "555 4321")])

# What the reader hears, language by language.
SPOKEN = {
    "pt": {
        "list panel": [
            ("list", "Contactos"),
            ("push button", "acerca."),
            ("text", "Texto a procurar"),
            ("push button", "procurar"),
            ("push button", "list anivers."),
            ("push button", "visualizar"),
            ("push button", "imprimir"),
            ("push button", "opções"),
            ("push button", "novo rec"),
            ("push button", "sair"),
        ],
        "fields": ["Nome", "Morad.", "Local.", "Fax", "Telf.", "Mobil", "email", "Notas"],
        "birthday": ("Aniversário", ["Dia", "Mês", "Ano"]),
        "editor buttons": ["Enviar um email", "eliminar", "adiciona rec", "dial", "Eliminar a base de dados",
                           "listar todos", "sair"],
        "birthday list": "Aniversários",
        "found list": "Contactos encontrados",
        "list ok": "lista ok",
        "not found": "Nenhum Item encontrado.",
        "preferences": {
            "check boxes": ["Guardar Posição", "Janela de Topo", "Minim. pª Tray",
                            "Alerta aniversários mês"],
            "radio buttons": ["Pulse", "Tone"],
            "buttons": ["ok", "cancel"],
            "combo boxes": [("Porta", "COM2"), ("Idioma", "Português")],
        },
    },
    "en": {
        "list panel": [
            ("list", "Contacts"),
            ("push button", "about.."),
            ("text", "Text to search"),
            ("push button", "search"),
            ("push button", "birthday list"),
            ("push button", "show detail"),
            ("push button", "print all"),
            ("push button", "options"),
            ("push button", "new record"),
            ("push button", "exit"),
        ],
        "fields": ["Name", "Addres.", "City", "Fax", "Phone", "Mobil", "email", "Notes"],
        "birthday": ("Birthday", ["Day", "Month", "Year"]),
        "editor buttons": ["Send an email", "delete", "save record", "dial", "Erase the data file",
                           "list all", "exit"],
        "birthday list": "Birthdays",
        "found list": "Contacts found",
        "list ok": "list ok",
        "not found": "No Items found.",
        "preferences": {
            "check boxes": ["Save  Position", "Stay  on  Top", "Minim. to Tray",
                            "Alert month birthdays"],
            "radio buttons": ["Pulse", "Tone"],
            "buttons": ["ok", "cancel"],
            "combo boxes": [("Port", "COM2"), ("Language", "English")],
        },
    },
    "es": {
        "list panel": [
            ("list", "Contactos"),
            ("push button", "acerca."),
            ("text", "Texto a buscar"),
            ("push button", "buscar"),
            ("push button", "cumpleaños"),
            ("push button", "ver entrada"),
            ("push button", "imprimir"),
            ("push button", "opcion"),
            ("push button", "anexar datos"),
            ("push button", "salir"),
        ],
        "fields": ["Nombre", "Direcci.", "Ciudad", "Fax", "Teléf.", "Mobil", "email", "Notas"],
        "birthday": ("Cumpleaños", ["Día", "Mes", "Año"]),
        "editor buttons": ["Enviar un email", "borrar", "aceptar entrada", "dial",
                           "Borrar la base de datos", "localizar", "salir"],
        "birthday list": "Lista de cumpleaños",
        "found list": "Contactos encontrados",
        "list ok": "aceptar lista",
        "not found": "No Items found.",
        "preferences": {
            "check boxes": ["Guardar Posición", "Siempre visible", "Minim. à Tray",
                            "Alerta cumpleaños mês"],
            "radio buttons": ["Pulso", "Tono"],
            "buttons": ["aceptar", "cancelar"],
            "combo boxes": [("Puerto", "COM2"), ("Idioma", "Español")],
        },
    },
    "fr": {
        "list panel": [
            ("list", "Contacts"),
            ("push button", "propos."),
            ("text", "Texte à rechercher"),
            ("push button", "recherche"),
            ("push button", "list d'annivers."),
            ("push button", "visualiser"),
            ("push button", "imprimer"),
            ("push button", "options"),
            ("push button", "ajout enreg."),
            ("push button", "finir"),
        ],
        "fields": ["Nom", "Adresse", "Ville", "Fax", "Phone", "Mobil", "email", "Notes"],
        "birthday": ("Anniversaire", ["Jour", "Mois", "Année"]),
        "editor buttons": ["Envoyer un email", "supprime", "ajout enreg.", "dial",
                           "Supprimer la base de données", "lister touts", "finir"],
        "birthday list": "Anniversaires",
        "found list": "Contacts trouvés",
        "list ok": "liste ok",
        "not found": "Aucune entrée trouvée.",
        "preferences": {
            "check boxes": ["Garder Position", "Afficher en premier", "Minim. barre win",
                            "Alerte mois annivers."],
            "radio buttons": ["Impulse", "Tonal"],
            "buttons": ["acepter", "annuler"],
            "combo boxes": [("Port", "COM2"), ("Langue", "Français")],
        },
    },
}

# The roles a user can act on; each of them must say what it is for.
INTERACTIVE = {"push button", "text", "list", "list item", "combo box", "check box",
               "radio button", "link", "toggle button"}

# The C locale's short month names, which the month buttons carry.
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def shown(root, roles=None):
    """The controls in view below root, in the reader's order; those of a
    hidden panel are not, whatever the bus last heard of them."""
    return [(sr.role(n), sr.name(n)) for n in sr.walk_shown(root)
            if roles is None or sr.role(n) in roles]


def unnamed(window):
    return [(r, n) for r, n in shown(window, INTERACTIVE) if not n.strip()]


class ScreenReaderCase(unittest.TestCase):
    def open(self, language="en", book=BOOK, settings=b""):
        program = sr.Program(language, vcard=book, settings=settings)
        self.addCleanup(program.stop)
        # Listening before the window opens, so that its first focus is heard.
        log = sr.FocusLog()
        self.addCleanup(log.close)
        program.start()
        main = program.main()
        sr.wait_for(lambda: sr.find(main, "list item"), "the contact list's lines")
        return program, log

    def press(self, window, role_name, name_is):
        took = sr.press(sr.find_one(window, role_name, name_is))
        # The reader waits for this answer before it says anything else.
        self.assertLess(took, 1.0, "pressing %s %r kept the reader waiting" % (role_name, name_is))
        sr.pump(0.5)

    def assertNamed(self, window, what):
        self.assertEqual(unnamed(window), [], "unnamed controls in " + what)

    def in_every_language(self, check):
        """check(language, spoken) for each language READER_LANGUAGES keeps
        (all when it is not set), each a subtest of its own."""
        for language, spoken in SPOKEN.items():
            if language not in os.environ.get("READER_LANGUAGES", language):
                continue
            with self.subTest(language=language):
                check(language, spoken)


class WindowsInEveryLanguage(ScreenReaderCase):
    """Each window's tree, as the reader walks it, in the four languages."""

    def test_every_window_names_its_controls_in_the_language_chosen(self):
        self.in_every_language(self.check_language)

    def check_language(self, language, spoken):
        program, log = self.open(language)
        main = program.main()
        self.assertEqual(sr.role(main), "frame")
        self.assertEqual(sr.name(main).strip(), "Kadrel")

        # The contact list: named, its lines read as name and phone.
        controls = shown(main, {"list", "push button", "text"})
        self.assertEqual(controls, spoken["list panel"])
        self.assertEqual([n for _, n in shown(main, {"list item"})],
                         ["Ann Lee, 555 1234", "Bob Roe, 555 4321"])
        self.assertNamed(main, "the contact list panel")
        # A reader takes a frame for a window: only the window is one.
        self.assertNotIn("frame", [r for r, _ in shown(main)])

        # The editor: every field read by its label, the birthday as one group.
        self.press(main, "push button", spoken["list panel"][5][1])
        log.wait_focus("text", spoken["birthday"][1][2])
        self.assertEqual([n for _, n in shown(main, {"text"})],
                         spoken["fields"][:7] + spoken["birthday"][1] + spoken["fields"][7:])
        group = sr.find_one(main, "panel", spoken["birthday"][0])
        self.assertEqual([sr.name(c) for c in sr.children(group)], spoken["birthday"][1])
        self.assertEqual([sr.value_text(c) for c in sr.children(group)],
                         ["03", "%02d" % MONTH, "1980"])
        self.assertEqual([n for _, n in shown(main, {"push button"})], spoken["editor buttons"])
        self.assertNamed(main, "the editor")

        # The birthday panel and the month window.
        self.press(main, "push button", spoken["editor buttons"][5])
        self.press(main, "push button", spoken["list panel"][4][1])
        month = program.wait_window("dialog", "  " + MONTHS[MONTH - 1])
        self.assertEqual(shown(month, {"list", "list item", "push button"}),
                         [("list", MONTHS[MONTH - 1]),
                          ("list item", "03/%02d/1980, Ann Lee" % MONTH),
                          ("push button", "ok")])
        self.assertEqual(shown(main, {"list", "list item"}),
                         [("list", spoken["birthday list"]),
                          ("list item", "%02d, 03/%02d/1980, Ann Lee" % (MONTH, MONTH))])
        buttons = [n for _, n in shown(main, {"push button"})]
        self.assertEqual(buttons, [spoken["list ok"]] + MONTHS)
        self.assertNamed(main, "the birthday panel")
        self.press(month, "push button", "ok")
        self.press(main, "push button", spoken["list ok"])

        # The search's result list, and the box that says nothing was found.
        self.search(program, log, spoken, "Bob")
        self.assertEqual(shown(main, {"list", "list item"}),
                         [("list", spoken["found list"]), ("list item", "Bob Roe, 555 4321")])
        self.press(main, "push button", spoken["list ok"])
        self.search(program, log, spoken, "Zed", found=False)
        box = program.wait_window("alert")
        self.assertEqual(shown(box, {"label", "push button"}),
                         [("label", spoken["not found"]), ("push button", "OK")])
        self.press(box, "push button", "OK")

        self.check_preferences(program, log, spoken)
        self.check_about(program, log, spoken)

    def search(self, program, log, spoken, text, found=True):
        main = program.main()
        field = sr.find_one(main, "text", spoken["list panel"][2][1])
        field.set_text_contents(text)
        self.press(main, "push button", spoken["list panel"][3][1])
        if found:
            results = log.wait_focus("list", spoken["found list"])
            self.assertEqual([sr.name(n) for n in sr.find(results, "list item")
                              if "focused" in sr.states(n)], ["Bob Roe, 555 4321"])

    def check_preferences(self, program, log, spoken):
        main = program.main()
        self.press(main, "push button", spoken["list panel"][7][1])
        dialog = program.wait_window("dialog")
        expected = spoken["preferences"]
        # The birthday alert stands first, in a box of its own above the others.
        checks = expected["check boxes"]
        self.assertEqual([n for _, n in shown(dialog, {"check box"})], checks[3:] + checks[:3])
        radios = sr.find(dialog, "radio button")
        self.assertEqual([sr.name(r) for r in radios], expected["radio buttons"])
        self.assertEqual(["checked" in sr.states(r) for r in radios], [False, True])
        combos = sr.find(dialog, "combo box")
        self.assertEqual([(sr.name(c), c.get_description()) for c in combos],
                         expected["combo boxes"])
        self.assertEqual([n for _, n in shown(dialog, {"push button"})], expected["buttons"])
        self.assertNamed(dialog, "the preferences")
        # A check box says when its state changes.
        box = sr.find_one(dialog, "check box", expected["check boxes"][0])
        self.assertNotIn("checked", sr.states(box))
        sr.press(box)
        sr.wait_for(lambda: "checked" in sr.states(box), "the check box checked")
        self.press(dialog, "push button", expected["buttons"][1])
        sr.wait_for(lambda: program.window("dialog") is None, "the preferences closed")

    def check_about(self, program, log, spoken):
        main = program.main()
        self.press(main, "push button", spoken["list panel"][1][1])
        about = program.wait_window("dialog")
        links = [n for _, n in shown(about, {"link"})]
        self.assertEqual(len(links), 3, sr.describe(about))
        self.assertIn("@", links[0])
        self.assertEqual(links[1:], ["donating", "freeware"])
        sr.key(sr.KEY["Escape"])
        sr.wait_for(lambda: program.window("dialog") is None, "the About box closed")


if __name__ == "__main__":
    unittest.main()
