<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchReport</name>
    <message>
        <source>no journal</source>
        <translation>kein Journal</translation>
    </message>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 Datei</numerusform>
            <numerusform>%1 Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>no usable file name</source>
        <translation>kein brauchbarer Dateiname</translation>
    </message>
    <message>
        <source>%1 to %2: %3</source>
        <translation>%1 zu %2: %3</translation>
    </message>
    <message>
        <source>Renamed %1.</source>
        <translation>%1 umbenannt.</translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 already had their proposed names.</source>
        <translation>
            <numerusform>%1 umbenannt; %2 hatte ihren vorgeschlagenen Namen schon.</numerusform>
            <numerusform>%1 umbenannt; %2 hatten ihre vorgeschlagenen Namen schon.</numerusform>
        </translation>
    </message>
    <message>
        <source>Renamed %1; %2 not renamed.</source>
        <translation>%1 umbenannt; %2 nicht umbenannt.</translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed; %3 already had their proposed names.</source>
        <translation>
            <numerusform>%1 umbenannt; %2 nicht umbenannt; %3 hatte ihren vorgeschlagenen Namen schon.</numerusform>
            <numerusform>%1 umbenannt; %2 nicht umbenannt; %3 hatten ihre vorgeschlagenen Namen schon.</numerusform>
        </translation>
    </message>
    <message>
        <source>Renamed %1; %2 not renamed and left in the list (%3).</source>
        <translation>%1 umbenannt; %2 nicht umbenannt und in der Liste gelassen (%3).</translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed and left in the list (%3); %4 already had their proposed names.</source>
        <translation>
            <numerusform>%1 umbenannt; %2 nicht umbenannt und in der Liste gelassen (%3); %4 hatte ihren vorgeschlagenen Namen schon.</numerusform>
            <numerusform>%1 umbenannt; %2 nicht umbenannt und in der Liste gelassen (%3); %4 hatten ihre vorgeschlagenen Namen schon.</numerusform>
        </translation>
    </message>
    <message>
        <source>This Rename cannot be undone: the journal %1 could not be written (%2).</source>
        <translation>Dieses Umbenennen lässt sich nicht rückgängig machen: Das Journal %1 konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>There is no Rename to undo.</source>
        <translation>Es gibt kein Umbenennen, das rückgängig zu machen wäre.</translation>
    </message>
    <message>
        <source>Cannot undo: the journal %1 is damaged (%2); nothing was moved.</source>
        <translation>Rückgängig nicht möglich: Das Journal %1 ist beschädigt (%2); nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>Undo Rename: moved %1 back.</source>
        <translation>Umbenennen rückgängig gemacht: %1 zurückverschoben.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 weitere</translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename: moved %1 back; %2 could not be moved back and stay as they are: %3.</source>
        <translation>
            <numerusform>Umbenennen rückgängig gemacht: %1 zurückverschoben; %2 konnte nicht zurückverschoben werden und bleibt, wie sie ist: %3.</numerusform>
            <numerusform>Umbenennen rückgängig gemacht: %1 zurückverschoben; %2 konnten nicht zurückverschoben werden und bleiben, wie sie sind: %3.</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>The journal is partly damaged (%1); the disk was read instead.</source>
        <translation>Das Journal ist teilweise beschädigt (%1); stattdessen wurde der Datenträger gelesen.</translation>
    </message>
    <message>
        <source>The journal could not note the Undo (%1).</source>
        <translation>Das Journal konnte das Rückgängigmachen nicht festhalten (%1).</translation>
    </message>
    <message>
        <source>its path is longer than the system allows</source>
        <translation>sein Pfad ist länger, als das System erlaubt</translation>
    </message>
    <message>
        <source>the file has this name already</source>
        <translation>die Datei hat diesen Namen schon</translation>
    </message>
    <message>
        <source>A list holds at most %1 folders: the search stopped at %2, whose files and those of the folders after it are not listed.</source>
        <translation>Eine Liste fasst höchstens %1 Ordner: Die Suche hat bei %2 aufgehört; dessen Dateien und die der Ordner danach sind nicht aufgeführt.</translation>
    </message>
    <message>
        <source>the disk does not allow this name</source>
        <translation>der Datenträger erlaubt diesen Namen nicht</translation>
    </message>
    <message>
        <source>the name is longer than the disk allows</source>
        <translation>der Name ist länger, als der Datenträger erlaubt</translation>
    </message>
    <message>
        <source>the folder is read-only</source>
        <translation>der Ordner ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the journal could not be written, and without it no file leaves its folder</source>
        <translation>das Journal konnte nicht geschrieben werden, und ohne es verlässt keine Datei ihren Ordner</translation>
    </message>
    <message>
        <source>a link relative to its folder would lead nowhere from another folder</source>
        <translation>eine Verknüpfung relativ zu ihrem Ordner würde aus einem anderen Ordner ins Leere führen</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Print what Rename would do; change nothing.</source>
        <translation>Ausgeben, was Umbenennen täte; nichts ändern.</translation>
    </message>
    <message>
        <source>Rename the files to their proposed names.</source>
        <translation>Die Dateien in ihre vorgeschlagenen Namen umbenennen.</translation>
    </message>
    <message>
        <source>Undo the last batch not yet undone.</source>
        <translation>Den letzten noch nicht rückgängig gemachten Durchgang rückgängig machen.</translation>
    </message>
    <message>
        <source>End each record with NUL instead of a newline.</source>
        <translation>Jeden Datensatz mit NUL statt mit einem Zeilenumbruch beenden.</translation>
    </message>
    <message>
        <source>Read the rename settings from FILE instead of the window&apos;s settings file.</source>
        <translation>Die Einstellungen zum Umbenennen aus DATEI lesen statt aus der Einstellungsdatei des Fensters.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe anzeigen.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Die Version anzeigen.</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PFAD</translation>
    </message>
    <message>
        <source>Files and folders.</source>
        <translation>Dateien und Ordner.</translation>
    </message>
    <message>
        <source>[PATH...]</source>
        <translation>[PFAD...]</translation>
    </message>
    <message>
        <source>Choose one of %1.</source>
        <translation>Wählen Sie eine der Optionen %1.</translation>
    </message>
    <message>
        <source>%1 needs at least one PATH.</source>
        <translation>%1 braucht mindestens einen PFAD.</translation>
    </message>
    <message>
        <source>--undo takes no PATH and no --settings.</source>
        <translation>--undo nimmt keinen PFAD und kein --settings.</translation>
    </message>
    <message>
        <source>MASKS</source>
        <translation>MASKEN</translation>
    </message>
    <message>
        <source>Search folders for these file masks, separated by &quot;;&quot; (&quot;*.mp3;*.flac&quot;).</source>
        <translation>Ordner nach diesen Dateimasken durchsuchen, getrennt durch „;“ („*.mp3;*.flac“).</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>Replace TEXT by the text of --with, or by nothing.</source>
        <translation>TEXT durch den Text von --with ersetzen, oder durch nichts.</translation>
    </message>
    <message>
        <source>The replacement of --replace.</source>
        <translation>Der Ersatz für --replace.</translation>
    </message>
    <message>
        <source>The search text is a regular expression; \0 to \9 in the replacement stand for the match and its groups.</source>
        <translation>Der Suchtext ist ein regulärer Ausdruck; \0 bis \9 im Ersatz stehen für den Treffer und seine Gruppen.</translation>
    </message>
    <message>
        <source>CHARS</source>
        <translation>ZEICHEN</translation>
    </message>
    <message>
        <source>Turn each of CHARS into a space.</source>
        <translation>Jedes der ZEICHEN in ein Leerzeichen verwandeln.</translation>
    </message>
    <message>
        <source>CASE</source>
        <translation>SCHREIBUNG</translation>
    </message>
    <message>
        <source>Delete the digits 0 to 9.</source>
        <translation>Die Ziffern 0 bis 9 löschen.</translation>
    </message>
    <message>
        <source>PATTERN</source>
        <translation>MUSTER</translation>
    </message>
    <message>
        <source>Make each name from the file&apos;s tags by PATTERN (&quot;%artist% - %title%&quot;).</source>
        <translation>Jeden Namen nach MUSTER aus den Tags der Datei bilden („%artist% - %title%“).</translation>
    </message>
    <message>
        <source>Write each record as a JSON object on a line of its own, then the counts.</source>
        <translation>Jeden Datensatz als JSON-Objekt auf eine eigene Zeile schreiben, danach die Anzahlen.</translation>
    </message>
    <message>
        <source>Tidies the names of music files. Without a mode the window opens: files join its list, folders are searched for the file masks.

Output of --preview: one record per file, STATE&lt;TAB&gt;PATH&lt;TAB&gt;PROPOSAL, STATE being rename, unchanged, duplicate, taken, unusable or missing. --rename and --undo write renamed, unchanged or failed: REASON. A summary goes to standard error. With --json each record is an object with state, path, proposal and reason (path_b64 and proposal_b64, in base64, for bytes that are not UTF-8), and a last object holds the counts.
The rule options override the settings file for this run; nothing is saved.
Exit codes: 0 all well, 1 some rows with a problem or not renamed, 2 bad usage.</source>
        <translation>Räumt die Namen von Musikdateien auf. Ohne Modus öffnet sich das Fenster: Dateien kommen in seine Liste, Ordner werden nach den Dateimasken durchsucht.

Ausgabe von --preview: ein Datensatz je Datei, ZUSTAND&lt;TAB&gt;PFAD&lt;TAB&gt;VORSCHLAG, wobei ZUSTAND rename, unchanged, duplicate, taken, unusable oder missing ist. --rename und --undo schreiben renamed, unchanged oder failed: GRUND. Eine Zusammenfassung geht an die Standardfehlerausgabe. Mit --json ist jeder Datensatz ein Objekt mit state, path, proposal und reason (path_b64 und proposal_b64, in Base64, für Bytes, die kein UTF-8 sind), und ein letztes Objekt enthält die Anzahlen.
Die Regeloptionen gehen für diesen Lauf den Einstellungen vor; nichts wird gespeichert.
Rückgabewerte: 0 alles in Ordnung, 1 einige Zeilen mit einem Problem oder nicht umbenannt, 2 falscher Aufruf.</translation>
    </message>
    <message>
        <source>--%1 takes one of: %2.</source>
        <translation>--%1 nimmt einen dieser Werte: %2.</translation>
    </message>
    <message>
        <source>--with goes with --replace.</source>
        <translation>--with gehört zu --replace.</translation>
    </message>
    <message>
        <source>--null, --json and --settings go with --preview or --rename.</source>
        <translation>--null, --json und --settings gehören zu --preview oder --rename.</translation>
    </message>
    <message>
        <source>%1 goes with --preview or --rename.</source>
        <translation>%1 gehört zu --preview oder --rename.</translation>
    </message>
    <message>
        <source>Add “Tidy Names with Vellmark” to the menus of Thunar and Nautilus, in your own folders.</source>
        <translation>„Namen mit Vellmark aufräumen“ in die Menüs von Thunar und Nautilus aufnehmen, in Ihren eigenen Ordnern.</translation>
    </message>
    <message>
        <source>%1 takes no PATH and no other option.</source>
        <translation>%1 nimmt keinen PFAD und keine andere Option.</translation>
    </message>
    <message>
        <source>Change the letter case: none, lower, upper, first (a capital at the start of every run of letters), or title (Title Case: a capital for every word but the small ones, words spelled on purpose kept).</source>
        <translation>Die Groß- und Kleinschreibung ändern: none (nicht), lower (klein), upper (groß), first (ein Großbuchstabe am Anfang jeder Buchstabenfolge) oder title (Titelschreibung: ein Großbuchstabe für jedes Wort außer den kleinen, absichtlich so geschriebene Wörter bleiben).</translation>
    </message>
    <message>
        <source>With --case title, capitalise the small words too (&quot;Ace Of Spades&quot;).</source>
        <translation>Mit --case title auch die kleinen Wörter großschreiben („Ace Of Spades“).</translation>
    </message>
    <message>
        <source>Keep the dashes inside words (&quot;Jay-Z&quot;) when later dashes are dropped.</source>
        <translation>Die Bindestriche in Wörtern behalten („Jay-Z“), wenn spätere Bindestriche wegfallen.</translation>
    </message>
    <message>
        <source>Trim spaces, underscores and dots before the extension.</source>
        <translation>Leerzeichen, Unterstriche und Punkte vor der Endung entfernen.</translation>
    </message>
    <message>
        <source>Make names that FAT, exFAT, NTFS and SMB take: no \ : * ? &quot; &lt; &gt; |, no dot or space at the end, no device name, 255 bytes at most.</source>
        <translation>Namen bilden, die FAT, exFAT, NTFS und SMB annehmen: kein \ : * ? &quot; &lt; &gt; |, kein Punkt oder Leerzeichen am Ende, kein Gerätename, höchstens 255 Bytes.</translation>
    </message>
    <message>
        <source>Spell letters in ASCII (&quot;Björk&quot; gives &quot;Bjork&quot;).</source>
        <translation>Buchstaben in ASCII schreiben („Björk“ ergibt „Bjork“).</translation>
    </message>
    <message>
        <source>Put names into NFC first, so accents written as combining marks match.</source>
        <translation>Namen zuerst in NFC bringen, sodass als kombinierende Zeichen geschriebene Akzente übereinstimmen.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>Move the files into the folders that the &quot;/&quot; of the tag pattern names, below DIR (&quot;%artist%/%album%/%track% - %title%&quot;); never onto another disk.</source>
        <translation>Verschiebt die Dateien in die Ordner, die jedes „/“ des Tag-Musters benennt, unterhalb von ORDNER („%artist%/%album%/%track% - %title%“); nie auf einen anderen Datenträger.</translation>
    </message>
</context>
<context>
    <name>DesktopNotice</name>
    <message>
        <source>The search has ended</source>
        <translation>Die Suche ist beendet</translation>
    </message>
    <message>
        <source>Rename has ended</source>
        <translation>Das Umbenennen ist beendet</translation>
    </message>
    <message>
        <source>Undo Rename has ended</source>
        <translation>Das Rückgängigmachen ist beendet</translation>
    </message>
</context>
<context>
    <name>DropIntake</name>
    <message>
        <source>Not found: %1</source>
        <translation>Nicht gefunden: %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>FileChoosers</name>
    <message>
        <source>Select Dir</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>%1 cannot be found: a folder on its way could not be read (%2).</source>
        <translation>%1 ist nicht zu finden: Ein Ordner auf dem Weg dorthin konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <source>Several folders match %1: their names differ only in characters that cannot be shown. Rename one of them, or drop its files onto the list.</source>
        <translation>Mehrere Ordner passen zu %1: Ihre Namen unterscheiden sich nur in Zeichen, die sich nicht anzeigen lassen. Benennen Sie einen davon um, oder legen Sie seine Dateien auf der Liste ab.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Music files (%1)</source>
        <translation>Musikdateien (%1)</translation>
    </message>
</context>
<context>
    <name>FileManagerLink</name>
    <message>
        <source>No file manager could show %1, and xdg-open could not be started.</source>
        <translation>Kein Dateimanager konnte %1 zeigen, und xdg-open ließ sich nicht starten.</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Tidy Names with Vellmark</source>
        <translation>Namen mit Vellmark aufräumen</translation>
    </message>
    <message>
        <source>Show the names that Vellmark proposes for the selected folders and music files, and rename them</source>
        <translation>Die Namen zeigen, die Vellmark für die gewählten Ordner und Musikdateien vorschlägt, und sie umbenennen</translation>
    </message>
    <message>
        <source>%1 is no file of custom actions.</source>
        <translation>%1 ist keine Datei mit eigenen Aktionen.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 lässt sich nicht anlegen.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <source>%1 is there already and is not Vellmark&apos;s.</source>
        <translation>%1 gibt es schon, und es ist nicht von Vellmark.</translation>
    </message>
    <message>
        <source>it holds no list of Thunar&apos;s custom actions.</source>
        <translation>Sie enthält keine Liste der eigenen Aktionen von Thunar.</translation>
    </message>
    <message>
        <source>it is no XML file that can be read (%1, line %2).</source>
        <translation>Sie ist keine lesbare XML-Datei (%1, Zeile %2).</translation>
    </message>
    <message>
        <source>%1: %2 was not added: %3</source>
        <translation>%1: %2 wurde nicht aufgenommen: %3</translation>
    </message>
    <message>
        <source>%1: %2 was added to the custom actions in %3; a Thunar that runs shows it once it is started again.</source>
        <translation>%1: %2 wurde in die eigenen Aktionen in %3 aufgenommen; ein laufender Thunar zeigt es, sobald er neu gestartet ist.</translation>
    </message>
    <message>
        <source>%1: %2 is there already, in %3.</source>
        <translation>%1: %2 gibt es schon, in %3.</translation>
    </message>
    <message>
        <source>%1: %2 was added as the script %3.</source>
        <translation>%1: %2 wurde als Skript %3 aufgenommen.</translation>
    </message>
    <message>
        <source>%1: %2 is there already, as the script %3.</source>
        <translation>%1: %2 gibt es schon, als Skript %3.</translation>
    </message>
</context>
<context>
    <name>FilePairList</name>
    <message>
        <source>%1, to be renamed</source>
        <translation>%1, wird umbenannt</translation>
    </message>
    <message>
        <source>%1, unchanged</source>
        <translation>%1, unverändert</translation>
    </message>
    <message>
        <source>%1, duplicate</source>
        <translation>%1, doppelt</translation>
    </message>
    <message>
        <source>%1, name taken</source>
        <translation>%1, Name vergeben</translation>
    </message>
    <message>
        <source>%1, unusable</source>
        <translation>%1, unbrauchbar</translation>
    </message>
    <message>
        <source>%1, file missing</source>
        <translation>%1, Datei fehlt</translation>
    </message>
    <message>
        <source>%1
Edited by hand: Settings OK keeps this name, and Revert to Proposal gives back the name the rules propose.</source>
        <translation>%1
Von Hand bearbeitet: OK in den Einstellungen behält diesen Namen, und „Auf Vorschlag zurücksetzen“ gibt den Namen zurück, den die Regeln vorschlagen.</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
</context>
<context>
    <name>GuardedSettingsFile</name>
    <message>
        <source>%1 was not completely written</source>
        <translation>%1 wurde nicht vollständig geschrieben</translation>
    </message>
    <message>
        <source>there is no %1</source>
        <translation>die Datei %1 fehlt</translation>
    </message>
    <message>
        <source>its backup %1 was not completely written</source>
        <translation>ihre Sicherung %1 wurde nicht vollständig geschrieben</translation>
    </message>
    <message>
        <source>it has no backup %1</source>
        <translation>es gibt keine Sicherung %1</translation>
    </message>
    <message>
        <source>The settings cannot be read: %1; %2.</source>
        <translation>Die Einstellungen können nicht gelesen werden: %1; %2.</translation>
    </message>
</context>
<context>
    <name>HeadlessRun</name>
    <message>
        <source>The search text is no valid regular expression (%1 at character %2): nothing is replaced.</source>
        <translation>Der Suchtext ist kein gültiger regulärer Ausdruck (%1 bei Zeichen %2): Nichts wird ersetzt.</translation>
    </message>
    <message>
        <source>No settings file %1.</source>
        <translation>Keine Einstellungsdatei %1.</translation>
    </message>
    <message>
        <source>%1 Nothing was renamed.</source>
        <translation>%1 Nichts wurde umbenannt.</translation>
    </message>
    <message>
        <source>Nothing was renamed.</source>
        <translation>Nichts wurde umbenannt.</translation>
    </message>
    <message>
        <source>The records could not be written.</source>
        <translation>Die Datensätze konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Try %1.</source>
        <translation>Versuchen Sie %1.</translation>
    </message>
    <message>
        <source>An internal error stopped the run: %1</source>
        <translation>Ein interner Fehler hat den Lauf beendet: %1</translation>
    </message>
    <message>
        <source>The folder %1 could not be read (%2); its files are not listed.</source>
        <translation>Der Ordner %1 konnte nicht gelesen werden (%2); seine Dateien sind nicht aufgeführt.</translation>
    </message>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln name(s) (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>Der reguläre Ausdruck hat bei %Ln Namen aufgegeben (er geht zu oft zurück); darin wurde nichts ersetzt.</numerusform>
            <numerusform>Der reguläre Ausdruck hat bei %Ln Namen aufgegeben (er geht zu oft zurück); darin wurde nichts ersetzt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read; they are named from their file names.</source>
        <translation>
            <numerusform>Die Tags von %Ln Datei konnten nicht gelesen werden; sie wird nach ihrem Dateinamen benannt.</numerusform>
            <numerusform>Die Tags von %Ln Dateien konnten nicht gelesen werden; sie werden nach ihren Dateinamen benannt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The music folder is no absolute path; nothing was renamed.</source>
        <translation>Der Musikordner ist kein absoluter Pfad; nichts wurde umbenannt.</translation>
    </message>
    <message>
        <source>The music folder %1 is no folder; nothing was renamed.</source>
        <translation>Der Musikordner %1 ist kein Ordner; nichts wurde umbenannt.</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is larger than %1 MiB, more than a settings file ever holds.</source>
        <translation>Sie ist größer als %1 MiB, mehr, als eine Einstellungsdatei je enthält.</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
</context>
<context>
    <name>JobReports</name>
    <message>
        <source>Searching… %1 found in %2. Escape or Ctrl+C stops the search.</source>
        <translation>Suche läuft… %1 gefunden in %2. Esc oder Strg+C beendet die Suche.</translation>
    </message>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 Datei</numerusform>
            <numerusform>%1 Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 folder(s)</source>
        <translation>
            <numerusform>%1 Ordner</numerusform>
            <numerusform>%1 Ordnern</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename Files...</source>
        <translation>Dateien umbenennen...</translation>
    </message>
    <message>
        <source>Cancelled: the files not reached keep their names as their proposals.</source>
        <translation>Abgebrochen: Die nicht erreichten Dateien behalten ihre Namen als Vorschläge.</translation>
    </message>
    <message>
        <source>Search Files ...</source>
        <translation>Dateien suchen ...</translation>
    </message>
    <message>
        <source>Parse Filenames ...</source>
        <translation>Dateinamen auswerten ...</translation>
    </message>
    <message numerus="yes">
        <source>Reading tags: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Tags lesen: %1 von %Ln Datei (Strg+C bricht ab)</numerusform>
            <numerusform>Tags lesen: %1 von %Ln Dateien (Strg+C bricht ab)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Making proposals: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Vorschläge machen: %1 von %Ln Datei (Strg+C bricht ab)</numerusform>
            <numerusform>Vorschläge machen: %1 von %Ln Dateien (Strg+C bricht ab)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read (the tag reader crashed on them or took too long); they are named from their file names.</source>
        <translation>
            <numerusform>Die Tags von %Ln Datei konnten nicht gelesen werden (der Tag-Leser ist an ihr abgestürzt oder hat zu lange gebraucht); sie ist nach ihrem Dateinamen benannt.</numerusform>
            <numerusform>Die Tags von %Ln Dateien konnten nicht gelesen werden (der Tag-Leser ist an ihnen abgestürzt oder hat zu lange gebraucht); sie sind nach ihren Dateinamen benannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>Der reguläre Ausdruck hat bei %Ln Namen aufgegeben (er geht zu oft zurück); darin wurde nichts ersetzt.</numerusform>
            <numerusform>Der reguläre Ausdruck hat bei %Ln Namen aufgegeben (er geht zu oft zurück); darin wurde nichts ersetzt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s) could not be read.</source>
        <translation>
            <numerusform>%Ln Ordner konnte nicht gelesen werden.</numerusform>
            <numerusform>%Ln Ordner konnten nicht gelesen werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Search Result</source>
        <translation>Ergebnis der Suche</translation>
    </message>
    <message>
        <source>The search text is no valid regular expression (%1 at character %2): nothing is replaced until it is mended in the settings.</source>
        <translation>Der Suchtext ist kein gültiger regulärer Ausdruck (%1 bei Zeichen %2): Nichts wird ersetzt, bis er in den Einstellungen berichtigt ist.</translation>
    </message>
</context>
<context>
    <name>ListCommands</name>
    <message>
        <source>No file manager could open the folder %1.</source>
        <translation>Kein Dateimanager konnte den Ordner %1 öffnen.</translation>
    </message>
    <message>
        <source>No problems among the files shown.</source>
        <translation>Keine Probleme unter den angezeigten Dateien.</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Keine Probleme</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Add Folder</source>
        <translation>Ordner &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Liste leeren</translation>
    </message>
    <message>
        <source>Cancel File Search</source>
        <translation>Dateisuche abbrechen</translation>
    </message>
    <message>
        <source>Add to File &amp;Manager Menus</source>
        <translation>In Menüs der &amp;Dateimanager aufnehmen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Undo Rename</source>
        <translation>Umbenennen &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Edit Proposal</source>
        <translation>Vorschlag &amp;bearbeiten</translation>
    </message>
    <message>
        <source>Re&amp;vert to Proposal</source>
        <translation>Auf &amp;Vorschlag zurücksetzen</translation>
    </message>
    <message>
        <source>Remove from &amp;List</source>
        <translation>Aus der &amp;Liste entfernen</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>&amp;Pfad kopieren</translation>
    </message>
    <message>
        <source>&amp;Open Containing Folder</source>
        <translation>Enthaltenden &amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>Show in &amp;File Manager</source>
        <translation>Im &amp;Dateimanager zeigen</translation>
    </message>
    <message>
        <source>&amp;Next Problem</source>
        <translation>&amp;Nächstes Problem</translation>
    </message>
    <message>
        <source>&amp;Previous Problem</source>
        <translation>Vor&amp;heriges Problem</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;All Files</source>
        <translation>&amp;Alle Dateien</translation>
    </message>
    <message>
        <source>&amp;Problems Only</source>
        <translation>Nur &amp;Probleme</translation>
    </message>
    <message>
        <source>&amp;To Rename Only</source>
        <translation>Nur &amp;umzubenennende</translation>
    </message>
    <message>
        <source>&amp;Unchanged Only</source>
        <translation>Nur u&amp;nveränderte</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>&amp;About Vellmark</source>
        <translation>Ü&amp;ber Vellmark</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>Alt+underlined letter</source>
        <translation>Alt+unterstrichener Buchstabe</translation>
    </message>
    <message>
        <source>Opens a menu, or chooses a command in an open menu.</source>
        <translation>Öffnet ein Menü oder wählt einen Befehl in einem offenen Menü.</translation>
    </message>
    <message>
        <source>Tab, Shift+Tab</source>
        <translation>Tab, Umschalt+Tab</translation>
    </message>
    <message>
        <source>Moves between the left and the right list.</source>
        <translation>Wechselt zwischen der linken und der rechten Liste.</translation>
    </message>
    <message>
        <source>Up, Down, Page Up, Page Down, Home, End</source>
        <translation>Pfeil hoch, Pfeil runter, Bild auf, Bild ab, Pos1, Ende</translation>
    </message>
    <message>
        <source>Moves to another row.</source>
        <translation>Geht zu einer anderen Zeile.</translation>
    </message>
    <message>
        <source>Shift+arrow keys, Shift+click</source>
        <translation>Umschalt+Pfeiltasten, Umschalt+Klick</translation>
    </message>
    <message>
        <source>Selects every row from the current one.</source>
        <translation>Wählt jede Zeile ab der aktuellen aus.</translation>
    </message>
    <message>
        <source>Ctrl+click, Ctrl+Space</source>
        <translation>Strg+Klick, Strg+Leertaste</translation>
    </message>
    <message>
        <source>Adds a row to the selection, or takes it out.</source>
        <translation>Nimmt eine Zeile in die Auswahl auf oder aus ihr heraus.</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Strg+A</translation>
    </message>
    <message>
        <source>Selects every row shown.</source>
        <translation>Wählt jede angezeigte Zeile aus.</translation>
    </message>
    <message>
        <source>Double-click on a proposal</source>
        <translation>Doppelklick auf einen Vorschlag</translation>
    </message>
    <message>
        <source>Edits the proposal, as F2 does.</source>
        <translation>Bearbeitet den Vorschlag, wie F2 es tut.</translation>
    </message>
    <message>
        <source>Enter, Escape</source>
        <translation>Eingabe, Esc</translation>
    </message>
    <message>
        <source>While a proposal is edited: keeps the edit, or drops it.</source>
        <translation>Während ein Vorschlag bearbeitet wird: behält die Änderung oder verwirft sie.</translation>
    </message>
    <message>
        <source>Menu key, Shift+F10, right click</source>
        <translation>Menütaste, Umschalt+F10, Rechtsklick</translation>
    </message>
    <message>
        <source>Opens the menu of the list: edit, revert, remove, copy the path, open the folder.</source>
        <translation>Öffnet das Menü der Liste: bearbeiten, zurücksetzen, entfernen, den Pfad kopieren, den Ordner öffnen.</translation>
    </message>
    <message>
        <source>About Vellmark</source>
        <translation>Über Vellmark</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Vellmark %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Tidies the names of music files: it shows the name its rules propose for each listed file and renames them all at once, never replacing another file.&lt;/p&gt;&lt;p&gt;Vellmark is free software, licensed under the GNU General Public License, version 3 or later (GPL-3.0-or-later). It comes with no warranty.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Vellmark %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Räumt die Namen von Musikdateien auf: Es zeigt für jede Datei der Liste den Namen, den seine Regeln vorschlagen, und benennt sie alle auf einmal um, ohne je eine andere Datei zu ersetzen.&lt;/p&gt;&lt;p&gt;Vellmark ist freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later). Es kommt ohne jede Gewährleistung.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Add to File Manager Menus</source>
        <translation>In Menüs der Dateimanager aufnehmen</translation>
    </message>
    <message>
        <source>Add &amp;Files…</source>
        <translation>D&amp;ateien hinzufügen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt verwendet</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Tool Bar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Ordner hinzufügen…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Dateien hinzufügen…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Tool &amp;Bar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Te&amp;xt Under Icons</source>
        <translation>&amp;Text unter Symbolen</translation>
    </message>
    <message numerus="yes">
        <source>Rename %Ln File(s)</source>
        <translation>
            <numerusform>%Ln Datei umbenennen</numerusform>
            <numerusform>%Ln Dateien umbenennen</numerusform>
        </translation>
    </message>
    <message>
        <source>Renames every listed file to its proposal.</source>
        <translation>Benennt jede Datei der Liste nach ihrem Vorschlag um.</translation>
    </message>
    <message>
        <source>No listed file would get a new name.</source>
        <translation>Keine Datei der Liste bekäme einen neuen Namen.</translation>
    </message>
</context>
<context>
    <name>ManualWindow</name>
    <message>
        <source>Vellmark Manual</source>
        <translation>Vellmark-Handbuch</translation>
    </message>
</context>
<context>
    <name>OutcomeBar</name>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Einzelheiten…</translation>
    </message>
    <message>
        <source>Lists every file that was left as it was, with the reason.</source>
        <translation>Listet jede Datei, die blieb, wie sie war, mit dem Grund auf.</translation>
    </message>
    <message>
        <source>Hide this message</source>
        <translation>Diese Meldung ausblenden</translation>
    </message>
</context>
<context>
    <name>OwnedPath</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the link %1 belongs to another user</source>
        <translation>die Verknüpfung %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>der Ordner %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>other users can write to the folder %1</source>
        <translation>andere Benutzer können in den Ordner %1 schreiben</translation>
    </message>
</context>
<context>
    <name>PairStore</name>
    <message>
        <source>A list holds at most %1 folders; the files of further folders were not added.</source>
        <translation>Eine Liste fasst höchstens %1 Ordner; die Dateien weiterer Ordner wurden nicht aufgenommen.</translation>
    </message>
</context>
<context>
    <name>ProposalJob</name>
    <message>
        <source>Cancelled before a proposal was made: the file keeps its name.</source>
        <translation>Abgebrochen, bevor ein Vorschlag gemacht wurde: Die Datei behält ihren Namen.</translation>
    </message>
</context>
<context>
    <name>ProposalNote</name>
    <message>
        <source>The regular expression gave up on this name (it backtracks too much), so nothing in it was replaced.</source>
        <translation>Der reguläre Ausdruck hat bei diesem Namen aufgegeben (er geht zu oft zurück), daher wurde darin nichts ersetzt.</translation>
    </message>
    <message>
        <source>Named from the file name: %1.</source>
        <translation>Aus dem Dateinamen benannt: %1.</translation>
    </message>
</context>
<context>
    <name>RecentFolders</name>
    <message>
        <source>&amp;Clear Menu</source>
        <translation>Menü &amp;leeren</translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Waiting for another Vellmark to finish renaming…</source>
        <translation>Warten, bis ein anderes Vellmark mit dem Umbenennen fertig ist…</translation>
    </message>
    <message>
        <source>Rename was cancelled while another Vellmark was renaming; nothing was renamed.</source>
        <translation>Umbenennen wurde abgebrochen, während ein anderes Vellmark umbenannte; nichts wurde umbenannt.</translation>
    </message>
    <message numerus="yes">
        <source>It is kept as %1, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>Es wird als %1 aufbewahrt, und ein neues Journal enthält den %n Durchgang daraus, der die Prüfung bestanden hat.</numerusform>
            <numerusform>Es wird als %1 aufbewahrt, und ein neues Journal enthält die %n Durchgänge daraus, die die Prüfung bestanden haben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>Das Journal war beschädigt (%1): Es wird als %2 aufbewahrt, und ein neues Journal enthält den %n Durchgang daraus, der die Prüfung bestanden hat.</numerusform>
            <numerusform>Das Journal war beschädigt (%1): Es wird als %2 aufbewahrt, und ein neues Journal enthält die %n Durchgänge daraus, die die Prüfung bestanden haben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of a swap could not be given back their names and wait under a temporary name; Undo Rename puts them back.</source>
        <translation>
            <numerusform>%n Datei eines Tauschs konnte ihren Namen nicht zurückerhalten und wartet unter einem vorläufigen Namen; „Umbenennen rückgängig machen“ stellt sie wieder her.</numerusform>
            <numerusform>%n Dateien eines Tauschs konnten ihre Namen nicht zurückerhalten und warten unter einem vorläufigen Namen; „Umbenennen rückgängig machen“ stellt sie wieder her.</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal %1 could not record the end of this Rename (%2); Undo will look at the disk to see which files were moved.</source>
        <translation>Das Journal %1 konnte das Ende dieses Umbenennens nicht festhalten (%2); Rückgängig sieht auf dem Datenträger nach, welche Dateien verschoben wurden.</translation>
    </message>
    <message>
        <source>changed since the rename</source>
        <translation>seit dem Umbenennen verändert</translation>
    </message>
    <message>
        <source>Undo Rename again takes the newest of them.</source>
        <translation>„Umbenennen rückgängig machen“ nimmt sich beim nächsten Mal den neuesten davon vor.</translation>
    </message>
    <message>
        <source>There is no Rename to undo: the last Rename was cut short before it renamed any file.</source>
        <translation>Es gibt kein Umbenennen, das rückgängig zu machen wäre: Das letzte Umbenennen wurde abgebrochen, bevor es eine Datei umbenannt hatte.</translation>
    </message>
    <message>
        <source>Cannot undo: the journal %1 cannot be read (%2); nothing was moved.</source>
        <translation>Rückgängig nicht möglich: Das Journal %1 kann nicht gelesen werden (%2); nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>Undo Rename was cancelled while another Vellmark was renaming; nothing was moved.</source>
        <translation>„Umbenennen rückgängig machen“ wurde abgebrochen, während ein anderes Vellmark umbenannte; nichts wurde verschoben.</translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename again to move back the %n file(s) that could not be reached now.</source>
        <translation>
            <numerusform>„Umbenennen rückgängig machen“ noch einmal, um die %n Datei zurückzuverschieben, die jetzt nicht erreichbar war.</numerusform>
            <numerusform>„Umbenennen rückgängig machen“ noch einmal, um die %n Dateien zurückzuverschieben, die jetzt nicht erreichbar waren.</numerusform>
        </translation>
    </message>
    <message>
        <source>The last Rename was cut short before it renamed any file; this was the one before it.</source>
        <translation>Das letzte Umbenennen wurde abgebrochen, bevor es eine Datei umbenannt hatte; dies war das davor.</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) made by the Rename could not be removed: %1. Undo Rename again removes them once it can.</source>
        <translation>
            <numerusform>%n Ordner, den das Umbenennen angelegt hat, konnte nicht entfernt werden: %1. „Umbenennen rückgängig machen“ noch einmal entfernt ihn, sobald es geht.</numerusform>
            <numerusform>%n Ordner, die das Umbenennen angelegt hat, konnten nicht entfernt werden: %1. „Umbenennen rückgängig machen“ noch einmal entfernt sie, sobald es geht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename: moved %1 back and removed %n folder(s) the Rename had made.</source>
        <translation>
            <numerusform>Umbenennen rückgängig gemacht: %1 zurückverschoben und %n Ordner entfernt, den das Umbenennen angelegt hatte.</numerusform>
            <numerusform>Umbenennen rückgängig gemacht: %1 zurückverschoben und %n Ordner entfernt, die das Umbenennen angelegt hatte.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameCommands</name>
    <message>
        <source>%1 → %2: %3</source>
        <translation>%1 → %2: %3</translation>
    </message>
    <message>
        <source>%1 back to %2: %3</source>
        <translation>%1 zurück zu %2: %3</translation>
    </message>
    <message>
        <source>Renaming... %1 of %2</source>
        <translation>Umbenennen... %1 von %2</translation>
    </message>
    <message>
        <source>Undoing... %1 of %2</source>
        <translation>Rückgängig machen... %1 von %2</translation>
    </message>
    <message>
        <source>%1: folder not removed: %2</source>
        <translation>%1: Ordner nicht entfernt: %2</translation>
    </message>
</context>
<context>
    <name>RenameJournal</name>
    <message>
        <source>it is not a journal this program wrote</source>
        <translation>es ist kein Journal, das dieses Programm geschrieben hat</translation>
    </message>
    <message>
        <source>it ends in something that is not one of its records</source>
        <translation>es endet mit etwas, das keiner seiner Datensätze ist</translation>
    </message>
    <message>
        <source>the record of batch %1 fails its checksum</source>
        <translation>der Datensatz von Durchgang %1 stimmt nicht mit seiner Prüfsumme überein</translation>
    </message>
    <message>
        <source>the record of batch %1 cannot be read</source>
        <translation>der Datensatz von Durchgang %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the end record of batch %1 is damaged</source>
        <translation>der Abschlussdatensatz von Durchgang %1 ist beschädigt</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>dies ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>dies ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>dies gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>its lock file %1: %2</source>
        <translation>seine Sperrdatei %1: %2</translation>
    </message>
    <message>
        <source>the record of batch %1 at byte %2 does not check</source>
        <translation>der Datensatz von Durchgang %1 bei Byte %2 besteht die Prüfung nicht</translation>
    </message>
    <message>
        <source>its head is damaged</source>
        <translation>sein Kopf ist beschädigt</translation>
    </message>
    <message>
        <source>it holds something at byte %1 that is not one of its records</source>
        <translation>es enthält bei Byte %1 etwas, das keiner seiner Datensätze ist</translation>
    </message>
    <message>
        <source>it is damaged (%1) and cannot be moved aside: %2</source>
        <translation>es ist beschädigt (%1) und kann nicht beiseitegelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>ResultWindow</name>
    <message>
        <source>&amp;Copy All</source>
        <translation>Alles &amp;kopieren</translation>
    </message>
</context>
<context>
    <name>RowState</name>
    <message>
        <source>Unusable: the proposal is empty; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Vorschlag ist leer; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: %1 and %2 are no file names; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: %1 und %2 sind keine Dateinamen; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a name cannot hold a NUL character; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Ein Name kann kein NUL-Zeichen enthalten; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: the name is longer than the folder allows; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Name ist länger, als der Ordner erlaubt; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a name starting with %1 would hide the file; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Ein Name, der mit %1 beginnt, würde die Datei verstecken; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Rename gives this file the name %1.</source>
        <translation>Umbenennen gibt dieser Datei den Namen %1.</translation>
    </message>
    <message>
        <source>The file has this name already; Rename leaves it as it is.</source>
        <translation>Die Datei hat diesen Namen schon; Umbenennen lässt sie, wie sie ist.</translation>
    </message>
    <message>
        <source>The same file is listed again further down; Rename carries out that row.</source>
        <translation>Dieselbe Datei steht weiter unten noch einmal in der Liste; Umbenennen führt jene Zeile aus.</translation>
    </message>
    <message>
        <source>Duplicate: %1 gets the name %2 as well and wins it; this file keeps its name.</source>
        <translation>Doppelt: %1 bekommt ebenfalls den Namen %2 und erhält ihn; diese Datei behält ihren Namen.</translation>
    </message>
    <message>
        <source>Duplicate: another listed file gets the name %1 as well and wins it; this file keeps its name.</source>
        <translation>Doppelt: Eine andere Datei der Liste bekommt ebenfalls den Namen %1 und erhält ihn; diese Datei behält ihren Namen.</translation>
    </message>
    <message>
        <source>Taken: %1 holds the name %2 and keeps it; this file keeps its name.</source>
        <translation>Vergeben: %1 trägt den Namen %2 und behält ihn; diese Datei behält ihren Namen.</translation>
    </message>
    <message>
        <source>Taken: a file named %1 is already in the folder; this file keeps its name.</source>
        <translation>Vergeben: Im Ordner liegt schon eine Datei namens %1; diese Datei behält ihren Namen.</translation>
    </message>
    <message>
        <source>Missing: the file is no longer there.</source>
        <translation>Fehlt: Die Datei ist nicht mehr da.</translation>
    </message>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 Datei</numerusform>
            <numerusform>%1 Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 with problem(s)</source>
        <translation>
            <numerusform>%1 mit Problem</numerusform>
            <numerusform>%1 mit Problemen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 to rename, %3 unchanged, %4</source>
        <translation>%1: %2 umzubenennen, %3 unverändert, %4</translation>
    </message>
    <message>
        <source>Unusable: the folder could not be read; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Ordner konnte nicht gelesen werden; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: FAT- und exFAT-Datenträger erlauben in einem Namen keine Steuerzeichen; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: FAT- und exFAT-Datenträger erlauben in einem Namen kein %1; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: NTFS-Datenträger erlauben in einem Namen keine Steuerzeichen; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: NTFS-Datenträger erlauben in einem Namen kein %1; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: SMB-Freigaben erlauben in einem Namen keine Steuerzeichen; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: SMB-Freigaben erlauben in einem Namen kein %1; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: FAT- und exFAT-Datenträger erlauben keinen Namen, der auf einen Punkt oder ein Leerzeichen endet; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: NTFS-Datenträger erlauben keinen Namen, der auf einen Punkt oder ein Leerzeichen endet; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: SMB-Freigaben erlauben keinen Namen, der auf einen Punkt oder ein Leerzeichen endet; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: the folder is read-only (a read-only disk, or you may not change it); Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Ordner ist schreibgeschützt (ein schreibgeschützter Datenträger, oder Sie dürfen ihn nicht ändern); Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a name cannot hold %1 (check Move into Folders in the settings to make folders by it); Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Ein Name kann kein %1 enthalten (mit „In Ordner einsortieren“ in den Einstellungen werden daraus Ordner); Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a folder of the proposal would be empty, %1, %2 or hidden; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Ein Ordner des Vorschlags wäre leer, %1, %2 oder versteckt; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a folder&apos;s name is longer than the disk allows; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Name eines Ordners ist länger, als der Datenträger erlaubt; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: a file or a link stands where a folder of the proposal is to be; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Wo ein Ordner des Vorschlags hin soll, steht eine Datei oder eine Verknüpfung; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: another disk: moving would copy; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: ein anderer Datenträger: Verschieben würde kopieren; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Unusable: the music folder of the settings is missing, or no absolute path; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Der Musikordner der Einstellungen fehlt oder ist kein absoluter Pfad; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
    <message>
        <source>Stays: not all music files of its folder go into one folder (some stay, or go elsewhere), so Rename leaves this file where it is.</source>
        <translation>Bleibt: Nicht alle Musikdateien ihres Ordners kommen in einen Ordner (manche bleiben oder gehen woandershin), darum lässt Umbenennen diese Datei, wo sie ist.</translation>
    </message>
    <message>
        <source>Stays: the journal could not be written, and without it no file leaves its folder (Undo could not take it back).</source>
        <translation>Bleibt: Das Journal konnte nicht geschrieben werden, und ohne es verlässt keine Datei ihren Ordner (Rückgängig könnte sie nicht zurückholen).</translation>
    </message>
    <message>
        <source>Unusable: a link whose target is given relative to its folder would lead nowhere from another folder; Rename leaves this file as it is.</source>
        <translation>Unbrauchbar: Eine Verknüpfung, deren Ziel relativ zu ihrem Ordner angegeben ist, würde aus einem anderen Ordner ins Leere führen; Umbenennen lässt diese Datei, wie sie ist.</translation>
    </message>
</context>
<context>
    <name>ShortcutsWindow</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>What they do</source>
        <translation>Was sie tun</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>%1; showing %2 of %3</source>
        <translation>%1; %2 von %3 angezeigt</translation>
    </message>
    <message>
        <source>%1 The proposal was edited by hand.</source>
        <translation>%1 Der Vorschlag wurde von Hand bearbeitet.</translation>
    </message>
    <message numerus="yes">
        <source>%1 file(s) selected. %2</source>
        <translation>
            <numerusform>%1 Datei ausgewählt. %2</numerusform>
            <numerusform>%1 Dateien ausgewählt. %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TagNames</name>
    <message>
        <source>artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>album artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>track number</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <source>disc number</source>
        <translation>CD-Nummer</translation>
    </message>
    <message>
        <source>year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>its tags cannot be read</source>
        <translation>ihre Tags können nicht gelesen werden</translation>
    </message>
    <message>
        <source>the tag pattern is empty</source>
        <translation>das Tag-Muster ist leer</translation>
    </message>
    <message>
        <source>it has no tags</source>
        <translation>sie hat keine Tags</translation>
    </message>
    <message>
        <source>the %1 tag is empty after the name rules</source>
        <translation>das Tag „%1“ ist nach den Namensregeln leer</translation>
    </message>
    <message>
        <source>no %1 tag</source>
        <translation>kein Tag „%1“</translation>
    </message>
    <message>
        <source>Artist: %1</source>
        <translation>Interpret: %1</translation>
    </message>
    <message>
        <source>Album artist: %1</source>
        <translation>Albuminterpret: %1</translation>
    </message>
    <message>
        <source>Album: %1</source>
        <translation>Album: %1</translation>
    </message>
    <message>
        <source>Title: %1</source>
        <translation>Titel: %1</translation>
    </message>
    <message>
        <source>Track: %1</source>
        <translation>Titelnummer: %1</translation>
    </message>
    <message>
        <source>Disc: %1</source>
        <translation>CD: %1</translation>
    </message>
    <message>
        <source>Year: %1</source>
        <translation>Jahr: %1</translation>
    </message>
    <message>
        <source>Genre: %1</source>
        <translation>Genre: %1</translation>
    </message>
    <message>
        <source>No tags.</source>
        <translation>Keine Tags.</translation>
    </message>
    <message>
        <source>the tag reader crashed on it</source>
        <translation>der Tag-Leser ist an ihr abgestürzt</translation>
    </message>
    <message>
        <source>the tag reader took too long on it</source>
        <translation>der Tag-Leser hat für sie zu lange gebraucht</translation>
    </message>
    <message>
        <source>the tag reader could not be started</source>
        <translation>der Tag-Leser konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>a folder of the pattern would be empty, %1 or hidden</source>
        <translation>ein Ordner des Musters wäre leer, %1 oder versteckt</translation>
    </message>
</context>
<context>
    <name>Tsettingsform</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Delete Numbers</source>
        <translation>Ziffern lö&amp;schen</translation>
    </message>
    <message>
        <source>Low/Uppercase</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>No Change</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>lowercase</source>
        <translation>kleinbuchstaben</translation>
    </message>
    <message>
        <source>UPPERCASE</source>
        <translation>GROSSBUCHSTABEN</translation>
    </message>
    <message>
        <source>First Charakter Big</source>
        <translation>Wortanfänge groß</translation>
    </message>
    <message>
        <source>Replace this chars by Spaces</source>
        <translation>Durch &amp;Leerzeichen ersetzen:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>File Extensions:</source>
        <translation>Datei&amp;endungen:</translation>
    </message>
    <message>
        <source>Ersetze</source>
        <translation>Suchen &amp;nach:</translation>
    </message>
    <message>
        <source>Durch:</source>
        <translation>Ersetzen &amp;durch:</translation>
    </message>
    <message>
        <source>Name from Tags</source>
        <translation>Name aus &amp;Tags</translation>
    </message>
    <message>
        <source>Makes each proposal from the file&apos;s tags by the tag pattern. A file without the tags the pattern uses, or whose tags cannot be read, is named from its file name.</source>
        <translation>Macht jeden Vorschlag aus den Tags der Datei nach dem Tag-Muster. Eine Datei ohne die Tags, die das Muster nutzt, oder deren Tags nicht lesbar sind, wird nach ihrem Dateinamen benannt.</translation>
    </message>
    <message>
        <source>Tag Pattern:</source>
        <translation>Tag-&amp;Muster:</translation>
    </message>
    <message>
        <source>How names from tags are built. Tokens: %artist%, %albumartist%, %album%, %title%, %track% (two digits at least), %disc%, %year%, %genre%, and %% for a percent sign. Each tag text goes through the rules above on its own; the rest of the pattern stays as written, and the file&apos;s extension follows.</source>
        <translation>Wie Namen aus Tags gebildet werden. Platzhalter: %artist%, %albumartist%, %album%, %title%, %track% (mindestens zwei Ziffern), %disc%, %year%, %genre% und %% für ein Prozentzeichen. Jeder Tag-Text durchläuft für sich die Regeln oben; der Rest des Musters bleibt, wie er geschrieben ist, und die Dateiendung folgt.</translation>
    </message>
    <message>
        <source>Regular Expression</source>
        <translation>&amp;Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Step 4 of the name rules: deletes the digits 0 to 9 from the name, after the letter case is changed (step 3). The file&apos;s extension is kept as it is.</source>
        <translation>Schritt 4 der Namensregeln: löscht die Ziffern 0 bis 9 aus dem Namen, nachdem die Groß- und Kleinschreibung geändert ist (Schritt 3). Die Dateiendung bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Step 2 of the name rules: each of these characters becomes a space, after the search text is replaced (step 1). After the last step, runs of spaces shrink to one, only the first dash stays, spaces at both ends go, and the file keeps its extension.</source>
        <translation>Schritt 2 der Namensregeln: Jedes dieser Zeichen wird zum Leerzeichen, nachdem der Suchtext ersetzt ist (Schritt 1). Nach dem letzten Schritt schrumpfen mehrere Leerzeichen zu einem, nur der erste Bindestrich bleibt, Leerzeichen an beiden Enden fallen weg, und die Datei behält ihre Endung.</translation>
    </message>
    <message>
        <source>The file masks that Add Folder searches for, separated by &quot;;&quot;, for example *.mp3;*.flac. They take no part in the name rules.</source>
        <translation>Die Dateimasken, nach denen „Ordner hinzufügen“ sucht, getrennt durch „;“, zum Beispiel *.mp3;*.flac. Sie spielen bei den Namensregeln keine Rolle.</translation>
    </message>
    <message>
        <source>Not a regular expression: %1 at character %2.</source>
        <translation>Kein regulärer Ausdruck: %1 bei Zeichen %2.</translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation>Titelschreibung</translation>
    </message>
    <message>
        <source>Name Options</source>
        <translation>Namensoptionen</translation>
    </message>
    <message>
        <source>Keep &amp;dashes inside words</source>
        <translation>&amp;Bindestriche in Wörtern behalten</translation>
    </message>
    <message>
        <source>Step 6 of the name rules keeps a dash with a letter or digit right on both sides (Jay-Z, Up-Beat); of the other dashes only the first stays, and the spaces around a dash it drops become one space.</source>
        <translation>Schritt 6 der Namensregeln behält einen Bindestrich mit einem Buchstaben oder einer Ziffer direkt auf beiden Seiten (Jay-Z, Up-Beat); von den anderen Bindestrichen bleibt nur der erste, und die Leerzeichen um einen entfernten werden zu einem.</translation>
    </message>
    <message>
        <source>&amp;Trim before the extension</source>
        <translation>&amp;Vor der Endung kürzen</translation>
    </message>
    <message>
        <source>After step 7, spaces, underscores and dots before the extension go, and spaces and underscores at the start: &quot;Song .mp3&quot; becomes &quot;Song.mp3&quot;.</source>
        <translation>Nach Schritt 7 fallen Leerzeichen, Unterstriche und Punkte vor der Endung weg, und Leerzeichen und Unterstriche am Anfang: „Song .mp3“ wird zu „Song.mp3“.</translation>
    </message>
    <message>
        <source>&amp;Portable names (FAT, NTFS)</source>
        <translation>&amp;Portable Namen (FAT, NTFS)</translation>
    </message>
    <message>
        <source>Names that USB sticks, Windows disks and shares take: after step 3 the characters \ : * ? &quot; &lt; &gt; | and control characters become spaces; at the end, dots and spaces before the extension go, a device name such as con gets &quot;_&quot;, and a name longer than 255 bytes is cut, keeping its extension.</source>
        <translation>Namen, die USB-Sticks, Windows-Platten und Freigaben annehmen: nach Schritt 3 werden die Zeichen \ : * ? &quot; &lt; &gt; | und Steuerzeichen zu Leerzeichen; am Ende fallen Punkte und Leerzeichen vor der Endung weg, ein Gerätename wie con bekommt „_“, und ein Name über 255 Bytes wird gekürzt und behält seine Endung.</translation>
    </message>
    <message>
        <source>&amp;ASCII letters only</source>
        <translation>Nur &amp;ASCII-Buchstaben</translation>
    </message>
    <message>
        <source>After step 3, letters are spelled in ASCII: Björk becomes Bjork, Straße Strasse, Кино Kino. Characters without such a spelling stay.</source>
        <translation>Nach Schritt 3 werden Buchstaben in ASCII geschrieben: Björk wird zu Bjork, Straße zu Strasse, Кино zu Kino. Zeichen ohne eine solche Schreibung bleiben.</translation>
    </message>
    <message>
        <source>&amp;Compose accents (NFC)</source>
        <translation>Akzente &amp;zusammensetzen (NFC)</translation>
    </message>
    <message>
        <source>Before step 1, accents written as a letter and a combining mark become one character, as most programs write them, so both spellings give one name.</source>
        <translation>Vor Schritt 1 werden Akzente, die als Buchstabe und kombinierendes Zeichen geschrieben sind, zu einem Zeichen, wie die meisten Programme sie schreiben, sodass beide Schreibweisen einen Namen ergeben.</translation>
    </message>
    <message>
        <source>Capitalise s&amp;mall words too</source>
        <translation>Auch &amp;kleine Wörter groß</translation>
    </message>
    <message>
        <source>Title Case gives the small words (a, and, of, the, ...) a capital too, as charts and streaming services write titles: &quot;Ace Of Spades&quot;.</source>
        <translation>Die Titelschreibung gibt auch den kleinen Wörtern (a, and, of, the, ...) einen Großbuchstaben, wie Charts und Streamingdienste Titel schreiben: „Ace Of Spades“.</translation>
    </message>
    <message>
        <source>Reads the search text as a regular expression (Perl syntax): every match is replaced by the replacement, in which \0 stands for the whole match and \1 to \9 for the captured groups.</source>
        <translation>Liest den Suchtext als regulären Ausdruck (Perl-Syntax): Jeder Treffer wird durch den Ersatztext ersetzt, worin \0 für den ganzen Treffer und \1 bis \9 für die erfassten Gruppen stehen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Step 3 of the name rules, the letter case: No Change leaves it, lowercase and UPPERCASE change every letter, and a capital at the start of each word gives every run of the letters A to Z a capital at its start and small letters after it. Title Case gives each word a capital and small letters after it, in any script, keeping words spelled on purpose (McCartney, DJ) and the small words (of, the) small. It runs after the search text is replaced (step 1) and the characters are turned into spaces (step 2).</source>
        <translation>Schritt 3 der Namensregeln, die Groß- und Kleinschreibung: „Unverändert“ lässt sie, „kleinbuchstaben“ und „GROSSBUCHSTABEN“ ändern jeden Buchstaben, „Wortanfänge groß“ gibt jeder Folge der Buchstaben A bis Z einen großen am Anfang und kleine danach, und „Titelschreibung“ gibt jedem Wort in jeder Schrift einen großen Buchstaben und kleine danach, wobei absichtlich so geschriebene Wörter (McCartney, DJ) bleiben und die kleinen Wörter (of, the) klein. Er läuft, nachdem der Suchtext ersetzt (Schritt 1) und die Zeichen zu Leerzeichen geworden sind (Schritt 2).</translation>
    </message>
    <message>
        <source>Leaves the letter case of the name as it is.</source>
        <translation>Lässt die Groß- und Kleinschreibung des Namens, wie sie ist.</translation>
    </message>
    <message>
        <source>Makes every letter small.</source>
        <translation>Macht jeden Buchstaben klein.</translation>
    </message>
    <message>
        <source>Makes every letter a capital.</source>
        <translation>Macht jeden Buchstaben groß.</translation>
    </message>
    <message>
        <source>Gives every run of the letters A to Z a capital at its start and small letters after it.</source>
        <translation>Gibt jeder Folge der Buchstaben A bis Z einen großen am Anfang und kleine danach.</translation>
    </message>
    <message>
        <source>Gives each word a capital and small letters after it, keeping words spelled on purpose and the small words small.</source>
        <translation>Gibt jedem Wort einen großen Buchstaben und kleine danach; absichtlich so geschriebene Wörter bleiben, wie sie sind, und kleine Wörter klein.</translation>
    </message>
    <message>
        <source>Step 1 of the name rules, before every other step: this text is replaced by the replacement wherever it occurs in the name, letter case as written. Left empty, nothing is replaced.</source>
        <translation>Schritt 1 der Namensregeln, vor jedem anderen Schritt: Dieser Text wird überall im Namen durch den Ersatztext ersetzt, Groß- und Kleinschreibung wie geschrieben. Leer gelassen, wird nichts ersetzt.</translation>
    </message>
    <message>
        <source>Step 1 of the name rules: what takes the place of the search text. Left empty, that text is deleted.</source>
        <translation>Schritt 1 der Namensregeln: was an die Stelle des Suchtextes tritt. Leer gelassen, wird jener Text gelöscht.</translation>
    </message>
    <message>
        <source>Keeps these settings, which the list already shows (proposals edited by hand stay as they are), saves them and closes the window, as its close box does. Return presses it.</source>
        <translation>Behält diese Einstellungen, die die Liste schon zeigt (von Hand bearbeitete Vorschläge bleiben, wie sie sind), speichert sie und schließt das Fenster, wie es sein Schließfeld tut. Die Eingabetaste drückt ihn.</translation>
    </message>
    <message>
        <source>Puts the settings back as they were when the window opened, in the list too, and closes the window without saving (Escape).</source>
        <translation>Stellt die Einstellungen wieder her, wie sie beim Öffnen des Fensters waren, auch in der Liste, und schließt das Fenster, ohne zu speichern (Escape).</translation>
    </message>
    <message>
        <source>With Name from Tags, each &quot;/&quot; of the tag pattern names a folder: %artist%/%album%/%track% - %title% puts every file into a folder of its artist and one of its album below the music folder, made where missing. Files never leave their disk; Undo Rename puts them back and removes the folders it made.</source>
        <translation>Mit „Name aus Tags“ benennt jedes „/“ des Tag-Musters einen Ordner: %artist%/%album%/%track% - %title% legt jede Datei in einen Ordner ihres Interpreten und darin einen ihres Albums unterhalb des Musikordners, angelegt, wo er fehlt. Dateien verlassen nie ihren Datenträger; Umbenennen rückgängig legt sie zurück und entfernt die angelegten Ordner.</translation>
    </message>
    <message>
        <source>Music Folder:</source>
        <translation>M&amp;usikordner:</translation>
    </message>
    <message>
        <source>The folder below which the pattern&apos;s folders are made, for example ~/Music. Left empty, they are made below each file&apos;s own folder.</source>
        <translation>Der Ordner, unter dem die Ordner des Musters angelegt werden, zum Beispiel ~/Musik. Leer gelassen, werden sie unter dem eigenen Ordner jeder Datei angelegt.</translation>
    </message>
    <message>
        <source>Choose the music folder</source>
        <translation>Den Musikordner wählen</translation>
    </message>
    <message>
        <source>Take Along:</source>
        <translation>Mitne&amp;hmen:</translation>
    </message>
    <message>
        <source>Masks of the files that go along with an album, separated by &quot;;&quot; (covers, cue sheets, rip logs): where all music files of a folder go into one folder, these files of that folder go there too; otherwise they stay where they are.</source>
        <translation>Masken der Dateien, die mit einem Album mitgehen, getrennt durch „;“ (Cover, Cue-Sheets, Rip-Protokolle): Wo alle Musikdateien eines Ordners in einen Ordner kommen, kommen diese Dateien des Ordners mit; sonst bleiben sie, wo sie sind.</translation>
    </message>
    <message>
        <source>Removes the folders that Rename leaves empty when it moves files out of them; Undo Rename makes them again.</source>
        <translation>Entfernt die Ordner, die Umbenennen beim Verschieben leert; Umbenennen rückgängig legt sie wieder an.</translation>
    </message>
    <message>
        <source>Select Dir</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Mo&amp;ve into Folders</source>
        <translation>&amp;In Ordner einsortieren</translation>
    </message>
    <message>
        <source>C&amp;hoose...</source>
        <translation>Aus&amp;wählen...</translation>
    </message>
    <message>
        <source>Remove Emptied Fo&amp;lders</source>
        <translation>Geleerte Ordner ent&amp;fernen</translation>
    </message>
</context>
<context>
    <name>Tvellmarkmainform</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Proposed Names</source>
        <translation>Vorgeschlagene Namen</translation>
    </message>
    <message>
        <source>Drop music files here, or choose File → Add Folder.</source>
        <translation>Musikdateien hier ablegen oder Datei → Ordner hinzufügen wählen.</translation>
    </message>
    <message>
        <source>No listed file has a problem. View → All Files shows them all.</source>
        <translation>Keine Datei der Liste hat ein Problem. Ansicht → Alle Dateien zeigt sie alle.</translation>
    </message>
    <message>
        <source>No listed file is to be renamed. View → All Files shows them all.</source>
        <translation>Keine Datei der Liste ist umzubenennen. Ansicht → Alle Dateien zeigt sie alle.</translation>
    </message>
    <message>
        <source>Every listed file gets a new name. View → All Files shows them all.</source>
        <translation>Jede Datei der Liste bekommt einen neuen Namen. Ansicht → Alle Dateien zeigt sie alle.</translation>
    </message>
    <message>
        <source>Rename Result</source>
        <translation>Ergebnis des Umbenennens</translation>
    </message>
    <message>
        <source>Undo Result</source>
        <translation>Ergebnis des Rückgängigmachens</translation>
    </message>
    <message>
        <source>The folder %1 is not there.</source>
        <translation>Den Ordner %1 gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>internal error: %1</source>
        <translation>interner Fehler: %1</translation>
    </message>
    <message>
        <source>internal error</source>
        <translation>interner Fehler</translation>
    </message>
</context>
</TS>
