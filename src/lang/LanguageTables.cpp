#include "lang/LanguageTables.h"

#include <string_view>

namespace {

// Indexed by Language. These are also the exact values of the Language setting.
constexpr std::array<const char*, kLanguageCount> kLanguageNames = {
    "Português",
    "English",
    "Español",
    "Français",
};

// Component, design text, then Português, English, Español, Français.
// Spanish borrows the Portuguese words and French the English ones where the
// original translators had none of their own; keep them as they are.
constexpr CaptionRow kMainWindowCaptions[] = {
    {"Label1", "Nome", {"Nome", "Name", "Nombre", "Nom"}},
    {"Label2", "Nome", {"Nome", "Name", "Nombre", "Nom"}},
    {"Label3", "Morad.", {"Morad.", "Addres.", "Direcci.", "Adresse"}},
    {"Label4", "Local.", {"Local.", "City", "Ciudad", "Ville"}},
    {"Label5", "Aniv.", {"Aniv.", "Birth.", "F. Nac.", "Anni."}},
    {"Label6", "Telf.", {"Telf.", "Phone", "Teléf.", "Phone"}},
    {"Label7", "Notas", {"Notas", "Notes", "Notas", "Notes"}},
    // The Spanish title is two lines on the birthday panel: "Cumple" over "   años".
    {"Label8", "Aniv.", {"Aniv.", "Birth.", "Cumple\r   años", "Anni."}},
    {"Button_look", "show detail", {"visualizar", "show detail", "ver entrada", "visualiser"}},
    {"Button_delete", "delete", {"eliminar", "delete", "borrar", "supprime"}},
    {"Button_addrec", "new record", {"novo rec", "new record", "anexar datos", "ajout enreg."}},
    {"Button_find", "list all", {"listar todos", "list all", "localizar", "lister touts"}},
    {"Button_inputok",
     "save record",
     {"adiciona rec", "save record", "aceptar entrada", "ajout enreg."}},
    {"Button_listok", "list ok", {"lista ok", "list ok", "aceptar lista", "liste ok"}},
    {"Button_print", "print all", {"imprimir", "print all", "imprimir", "imprimer"}},
    {"Button_end1", "end", {"sai&r", "e&xit", "&salir", "&finir"}},
    {"Button_end2", "end", {"sai&r", "e&xit", "&salir", "&finir"}},
    {"IeButtn_about", "about..", {"acerca.", "about..", "acerca.", "propos."}},
    {"Button_options", "options", {"opções", "options", "opcion", "options"}},
    {"Button_anivers",
     "list anivers.",
     {"list anivers.", "birthday list", "cumpleaños", "list d'annivers."}},
    {"Button_search", "search", {"procurar", "search", "buscar", "recherche"}},
    {"PopOptions1", "&Options", {"&Opções", "&Options", "&Opcion", "&Options"}},
    {"PopSearch1", "&Search", {"&Procurar", "&Search", "&Buscar", "&Recherche"}},
    {"PopAbout1", "&About...", {"&Acerca...", "&About...", "&Acerca...", "A &propos..."}},
    {"PopExit1", "E&xit", {"Sai&r", "E&xit", "&Salir", "&Finir"}},
    {"PopCut3", "Cor&tar", {"Cor&tar", "C&ut", "Cor&tar", "C&ut"}},
    {"PopCopy3", "&Copiar", {"&Copiar", "&Copy", "&Copiar", "&Copy"}},
    {"PopPaste3", "Co&lar", {"Co&lar", "&Paste", "Co&lar", "&Paste"}},
    {"PopDelete3", "Eli&minar", {"Eli&minar", "&Delete", "Eli&minar", "&Delete"}},
    {"PopSelectAll3", "Seleccion&ar", {"Seleccion&ar", "&Select", "Seleccion&ar", "&Select"}},
};

// Component, design text, then Português, English, Español, Français. "Form4"
// is the dialog itself: its window caption. The blanks inside "Label3" place
// its second word beside the second radio button.
constexpr CaptionRow kPreferencesCaptions[] = {
    {"Form4", " Preferences", {" Preferencias", " Preferences", " Preferencias", " Préférences"}},
    {"Button1", "ok", {"ok", "ok", "aceptar", "acepter"}},
    {"Button2", "cancel", {"cancel", "cancel", "cancelar", "annuler"}},
    {"CheckBox1",
     "Save  Position",
     {"Guardar Posição", "Save  Position", "Guardar Posición", "Garder Position"}},
    {"CheckBox2",
     "Stay  on  Top",
     {"Janela de Topo", "Stay  on  Top", "Siempre visible", "Afficher en premier"}},
    {"CheckBox3",
     "Min. to Tray",
     {"Minim. pª Tray", "Minim. to Tray", "Minim. à Tray", "Minim. barre win"}},
    {"CheckBox4",
     "Alert monthly birthdays",
     {"Alerta aniversários mês", "Alert month birthdays", "Alerta cumpleaños mês",
      "Alerte mois annivers."}},
    {"Label1",
     "Dial out method [modem]",
     {"Marcar telefone [modem]", "Dial out method [modem]", "Marcar telefono [modem]",
      "Type telephone [modem]"}},
    {"Label3",
     "Pulse        Tone",
     {"Pulse        Tone", "Pulse        Tone", "Pulso         Tono", "Impulse     Tonal"}},
};

// One column per language, one entry per MessageSlot. The Spanish column was
// never translated: it carries the English texts and the Portuguese About
// caption and date format. MsgBadDate begins with a space because it is read
// on from the date text the user typed.
constexpr const char* kMessages[kLanguageCount][kMessageCount] = {
    {
        "&Acerca...",
        "Nova base de dados !",
        "Vai eliminar record !!  Continuar?",
        "Não entrou Nome - Corrija por favor.",
        " não é uma Data válida ..!  Corrija por favor.",
        "Eliminar a base de dados completamente",
        "e Sair ?",
        "Tem a certeza que quer",
        "eliminar a base de dados completamente?",
        "Sem número de telefone ..!  Corrija por favor.",
        "Nenhum Item encontrado.",
        "Formato de data : dia - mês - ano",
    },
    {
        "&About...",
        "New data file !",
        "About to delete record !!  Continue?",
        "No Name entered - Please correct.",
        " is not a valid Date ..!  Please correct.",
        "Erase database file completely",
        "and Exit ?",
        "Are you sure you want to",
        "erase data file completely?",
        "No phone number ..!  Please correct.",
        "No Items found.",
        "Date format : day - month - year",
    },
    {
        "&Acerca...",
        "New data file !",
        "About to delete record !!  Continue?",
        "No Name entered - Please correct.",
        " is not a valid Date ..!  Please correct.",
        "Erase database file completely",
        "and Exit ?",
        "Are you sure you want to",
        "erase data file completely?",
        "No phone number ..!  Please correct.",
        "No Items found.",
        "Formato de data : dia - mês - ano",
    },
    {
        "A &Propos...",
        "Nouvelle base de données !",
        "Certain de supprimer ce record?",
        "Pas de Nom - Veuillez corriger.",
        " n'est pas une Date valide ..!  Veuillez corriger.",
        "Supprimer la base de donnée complètement",
        "et sortir ?",
        "Etes-vous certain de vouloir complètement",
        "supprimer la base de données ?",
        "Pas de numéro de téléphone...! Veuillez compléter.",
        "Aucune entrée trouvée.",
        "Date format: jour - mois - année",
    },
};

int IndexOf(Language language) { return static_cast<int>(language); }

bool IsKnown(Language language) {
  return IndexOf(language) >= 0 && IndexOf(language) < kLanguageCount;
}

}  // namespace

std::optional<Language> LanguageFromSetting(const QString& value) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (value == QString::fromUtf8(kLanguageNames[i])) return static_cast<Language>(i);
  }
  return std::nullopt;
}

QString LanguageName(Language language) {
  if (!IsKnown(language)) return {};
  return QString::fromUtf8(kLanguageNames[IndexOf(language)]);
}

MessageTexts MessagesFor(Language language) {
  MessageTexts table;
  if (!IsKnown(language)) return table;
  for (int slot = 0; slot < kMessageCount; ++slot) {
    table[slot] = QString::fromUtf8(kMessages[IndexOf(language)][slot]);
  }
  return table;
}

std::span<const CaptionRow> MainWindowCaptions() { return kMainWindowCaptions; }

const CaptionRow* FindCaption(std::span<const CaptionRow> rows, std::string_view component) {
  for (const CaptionRow& row : rows) {
    if (component == row.component) return &row;
  }
  return nullptr;
}

const CaptionRow* FindMainWindowCaption(std::string_view component) {
  return FindCaption(kMainWindowCaptions, component);
}

std::span<const CaptionRow> PreferencesCaptions() { return kPreferencesCaptions; }

std::span<const CaptionRow> ExchangeCaptions() {
  static const CaptionRow kRows[] = {
      {"PopImport1",
       "&Importar...",
       {"&Importar...", "&Import...", "&Importar...", "&Importer..."}},
      {"PopExport1",
       "&Exportar...",
       {"&Exportar...", "&Export...", "&Exportar...", "&Exporter..."}},
  };
  return kRows;
}

std::span<const CaptionRow> SyncCaptions() {
  static const CaptionRow kRows[] = {
      // The menu's accelerators stay apart from the other items' in each
      // language.
      {"PopSync1",
       "&Sincronizar",
       {"&Sincronizar", "S&ynchronise", "Si&ncronizar", "S&ynchroniser"}},
      {"PopSyncSettings1",
       "&Definições de sincronização...",
       {"&Definições de sincronização...", "Sync se&ttings...", "A&justes de sincronización...",
        "Ré&glages de synchronisation..."}},
      {"FormSync",
       "Sync settings",
       {"Definições de sincronização", "Sync settings", "Ajustes de sincronización",
        "Réglages de synchronisation"}},
      {"LabelUrl",
       "&Server address",
       {"Endereço do &servidor", "&Server address", "Dirección del &servidor",
        "Adresse du &serveur"}},
      {"LabelUser",
       "&User name",
       {"Nome de &utilizador", "&User name", "Nombre de &usuario", "Nom d'&utilisateur"}},
      {"LabelPassword",
       "&Password",
       {"&Palavra-passe", "&Password", "&Contraseña", "&Mot de passe"}},
      {"ButtonTest", "&Test", {"&Testar", "&Test", "&Probar", "&Tester"}},
      {"ButtonOk", "OK", {"OK", "OK", "Aceptar", "OK"}},
      {"ButtonCancel", "Cancel", {"Cancelar", "Cancel", "Cancelar", "Annuler"}},
      {"SyncNoAddress",
       "Give the server's address and the user name.",
       {"Indique o endereço do servidor e o nome de utilizador.",
        "Give the server's address and the user name.",
        "Indique la dirección del servidor y el nombre de usuario.",
        "Indiquez l'adresse du serveur et le nom d'utilisateur."}},
      {"SyncFound",
       "Address book found: %1",
       {"Livro de endereços encontrado: %1", "Address book found: %1",
        "Libreta de direcciones encontrada: %1", "Carnet d'adresses trouvé : %1"}},
      {"SyncNoKeyring",
       "No keyring answers (%1): the password was not stored, and each sync asks for it.",
       {"Nenhum porta-chaves responde (%1): a palavra-passe não foi guardada, e cada "
        "sincronização pede-a.",
        "No keyring answers (%1): the password was not stored, and each sync asks for it.",
        "Ningún llavero responde (%1): la contraseña no se guardó, y cada "
        "sincronización la pide.",
        "Aucun trousseau ne répond (%1) : le mot de passe n'a pas été "
        "enregistré, et chaque synchronisation le demande."}},
      {"SyncAskPassword",
       "Password of %1 on %2:",
       {"Palavra-passe de %1 em %2:", "Password of %1 on %2:", "Contraseña de %1 en %2:",
        "Mot de passe de %1 sur %2 :"}},
      {"SyncTitle", "Synchronise", {"Sincronizar", "Synchronise", "Sincronizar", "Synchroniser"}},
      {"SyncReading",
       "Reading the server's changes",
       {"A ler as alterações do servidor", "Reading the server's changes",
        "Leyendo los cambios del servidor", "Lecture des modifications du serveur"}},
      {"SyncSending",
       "Sending %1 of %2",
       {"A enviar %1 de %2", "Sending %1 of %2", "Enviando %1 de %2", "Envoi de %1 sur %2"}},
      {"SyncWritingBook",
       "Writing the book",
       {"A escrever o livro", "Writing the book", "Escribiendo la libreta", "Écriture du carnet"}},
      {"SyncCancelling",
       "Stopping before the next write",
       {"A parar antes da próxima escrita", "Stopping before the next write",
        "Parando antes de la próxima escritura",
        "Arrêt avant la prochaine "
        "écriture"}},
      {"SyncCancelled",
       "The sync was cancelled; the next one completes it.",
       {"A sincronização foi cancelada; a próxima completa-a.",
        "The sync was cancelled; the next one completes it.",
        "La sincronización se canceló; la próxima la completa.",
        "La synchronisation a été annulée ; la prochaine la termine."}},
      {"SyncInStep",
       "Already in step.",
       {"Já em sintonia.", "Already in step.", "Ya está al día.", "Déjà à jour."}},
      {"SyncSummary",
       "Synchronised with %1.",
       {"Sincronizado com %1.", "Synchronised with %1.", "Sincronizado con %1.",
        "Synchronisé avec %1."}},
  };
  return kRows;
}

std::span<const CaptionRow> SpokenNames() {
  static const CaptionRow kRows[] = {
      {"ListBox1", "Contacts", {"Contactos", "Contacts", "Contactos", "Contacts"}},
      {"Edit1",
       "Text to search",
       {"Texto a procurar", "Text to search", "Texto a buscar", "Texte à rechercher"}},
      {"IeButtn2",
       "Send an email",
       {"Enviar um email", "Send an email", "Enviar un email", "Envoyer un email"}},
      {"Button6",
       "Erase the data file",
       {"Eliminar a base de dados", "Erase the data file", "Borrar la base de datos",
        "Supprimer la base de données"}},
      {"BirthdayGroup", "Birthday", {"Aniversário", "Birthday", "Cumpleaños", "Anniversaire"}},
      {"BirthdayDay", "Day", {"Dia", "Day", "Día", "Jour"}},
      {"BirthdayMonth", "Month", {"Mês", "Month", "Mes", "Mois"}},
      {"BirthdayYear", "Year", {"Ano", "Year", "Año", "Année"}},
      {"BirthdayList",
       "Birthdays",
       {"Aniversários", "Birthdays", "Lista de cumpleaños", "Anniversaires"}},
      {"FoundList",
       "Contacts found",
       {"Contactos encontrados", "Contacts found", "Contactos encontrados", "Contacts trouvés"}},
      {"Panel_month", "Months", {"Meses", "Months", "Meses", "Les mois"}},
      {"ComboBox_Lang", "Language", {"Idioma", "Language", "Idioma", "Langue"}},
      {"ComboBox_Com", "Port", {"Porta", "Port", "Puerto", "Port"}},
      {"ProgressBar", "Progress", {"Progresso", "Progress", "Progreso", "Progression"}},
  };
  return kRows;
}

std::span<const CaptionRow> EditorQuestions() {
  static const CaptionRow kRows[] = {
      {"AskDiscard",
       "The editor holds changes that are not saved.\rDiscard them?",
       {"O editor tem alterações que não foram guardadas.\rDescartá-las?",
        "The editor holds changes that are not saved.\rDiscard them?",
        "El editor tiene cambios que no se han guardado.\r¿Descartarlos?",
        "L'éditeur contient des modifications non enregistrées.\rLes abandonner ?"}},
      {"AskDiscardAndExit",
       "The editor holds changes that are not saved.\rDiscard them and exit?",
       {"O editor tem alterações que não foram guardadas.\rDescartá-las e sair?",
        "The editor holds changes that are not saved.\rDiscard them and exit?",
        "El editor tiene cambios que no se han guardado.\r¿Descartarlos y salir?",
        "L'éditeur contient des modifications non enregistrées.\rLes abandonner et quitter ?"}},
      {"AskUnstorable",
       "These characters cannot be stored: %1\rSave with \"?\" in their place?",
       {"Estes caracteres não podem ser guardados: %1\rGuardar com \"?\" no seu lugar?",
        "These characters cannot be stored: %1\rSave with \"?\" in their place?",
        "Estos caracteres no se pueden guardar: %1\r¿Guardar con \"?\" en su lugar?",
        "Ces caractères ne peuvent pas être enregistrés : %1\rEnregistrer avec « ? » à leur "
        "place ?"}},
  };
  return kRows;
}

std::span<const CaptionRow> ReportCaptions() {
  static const CaptionRow kRows[] = {
      {"ImportTitle", "Import", {"Importar", "Import", "Importar", "Importer"}},
      {"ExportTitle", "Export", {"Exportar", "Export", "Exportar", "Exporter"}},
      {"ButtonOk", "OK", {"OK", "OK", "OK", "OK"}},
      // %1 contacts added of the %2 read, from the file %3 into the book %4.
      {"ImportSummary",
       "Contacts imported: %1 of %2, from %3 into %4.",
       {"Contactos importados: %1 de %2, de %3 para %4.",
        "Contacts imported: %1 of %2, from %3 into %4.",
        "Contactos importados: %1 de %2, de %3 a %4.",
        "Contacts importés : %1 sur %2, de %3 vers %4."}},
      // %1 contacts written, from the book %2 to the file %3.
      {"ExportSummary",
       "Contacts exported: %1, from %2 to %3.",
       {"Contactos exportados: %1, de %2 para %3.", "Contacts exported: %1, from %2 to %3.",
        "Contactos exportados: %1, de %2 a %3.", "Contacts exportés : %1, de %2 vers %3."}},
      // The birthdays of %1 contacts of the %2 in the book %3, to the file %4.
      {"BirthdaysSummary",
       "Birthdays exported: %1 of %2 contacts, from %3 to %4.",
       {"Aniversários exportados: %1 de %2 contactos, de %3 para %4.",
        "Birthdays exported: %1 of %2 contacts, from %3 to %4.",
        "Cumpleaños exportados: %1 de %2 contactos, de %3 a %4.",
        "Anniversaires exportés : %1 sur %2 contacts, de %3 vers %4."}},
      {"ImportFailed",
       "Nothing was imported.",
       {"Nada foi importado.", "Nothing was imported.", "No se importó nada.",
        "Rien n'a été importé."}},
      {"ExportFailed",
       "Nothing was exported.",
       {"Nada foi exportado.", "Nothing was exported.", "No se exportó nada.",
        "Rien n'a été exporté."}},
      // Before a file opened from the desktop is imported: %1 contacts to add
      // of the %2 read, from the file %3 into the book %4.
      {"ImportPreview",
       "Contacts to import: %1 of %2, from %3 into %4. Import them?",
       {"Contactos a importar: %1 de %2, de %3 para %4. Importá-los?",
        "Contacts to import: %1 of %2, from %3 into %4. Import them?",
        "Contactos a importar: %1 de %2, de %3 a %4. ¿Importarlos?",
        "Contacts à importer : %1 sur %2, de %3 vers %4. Les importer ?"}},
      {"ButtonCancel", "Cancel", {"Cancelar", "Cancel", "Cancelar", "Annuler"}},
  };
  return kRows;
}
