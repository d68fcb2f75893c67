<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BatchReport</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed; %3 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 not renamed; %3 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 not renamed; %3 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed and left in the list (%3); %4 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 not renamed and left in the list (%3); %4 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 not renamed and left in the list (%3); %4 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename: moved %1 back; %2 could not be moved back and stay as they are: %3.</source>
        <translation>
            <numerusform>Undo Rename: moved %1 back; %2 could not be moved back and stays as it is: %3.</numerusform>
            <numerusform>Undo Rename: moved %1 back; %2 could not be moved back and stay as they are: %3.</numerusform>
        </translation>
    </message>
    <message>
        <source>no journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no usable file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file has this name already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 to %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its path is longer than the system allows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A list holds at most %1 folders: the search stopped at %2, whose files and those of the folders after it are not listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renamed %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renamed %1; %2 not renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renamed %1; %2 not renamed and left in the list (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Rename cannot be undone: the journal %1 could not be written (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot undo: the journal %1 is damaged (%2); nothing was moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no Rename to undo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Rename: moved %1 back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal is partly damaged (%1); the disk was read instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal could not note the Undo (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk does not allow this name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is longer than the disk allows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the journal could not be written, and without it no file leaves its folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link relative to its folder would lead nowhere from another folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>MASKS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search folders for these file masks, separated by &quot;;&quot; (&quot;*.mp3;*.flac&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace TEXT by the text of --with, or by nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The replacement of --replace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search text is a regular expression; \0 to \9 in the replacement stand for the match and its groups.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn each of CHARS into a space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CASE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the letter case: none, lower, upper, first (a capital at the start of every run of letters), or title (Title Case: a capital for every word but the small ones, words spelled on purpose kept).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --case title, capitalise the small words too (&quot;Ace Of Spades&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the digits 0 to 9.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the dashes inside words (&quot;Jay-Z&quot;) when later dashes are dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trim spaces, underscores and dots before the extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make names that FAT, exFAT, NTFS and SMB take: no \ : * ? &quot; &lt; &gt; |, no dot or space at the end, no device name, 255 bytes at most.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spell letters in ASCII (&quot;Björk&quot; gives &quot;Bjork&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put names into NFC first, so accents written as combining marks match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATTERN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make each name from the file&apos;s tags by PATTERN (&quot;%artist% - %title%&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print what Rename would do; change nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the files to their proposed names.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the last batch not yet undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add “Tidy Names with Vellmark” to the menus of Thunar and Nautilus, in your own folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End each record with NUL instead of a newline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write each record as a JSON object on a line of its own, then the counts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the rename settings from FILE instead of the window&apos;s settings file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tidies the names of music files. Without a mode the window opens: files join its list, folders are searched for the file masks.

Output of --preview: one record per file, STATE&lt;TAB&gt;PATH&lt;TAB&gt;PROPOSAL, STATE being rename, unchanged, duplicate, taken, unusable or missing. --rename and --undo write renamed, unchanged or failed: REASON. A summary goes to standard error. With --json each record is an object with state, path, proposal and reason (path_b64 and proposal_b64, in base64, for bytes that are not UTF-8), and a last object holds the counts.
The rule options override the settings file for this run; nothing is saved.
Exit codes: 0 all well, 1 some rows with a problem or not renamed, 2 bad usage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[PATH...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose one of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 takes one of: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--with goes with --replace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--null, --json and --settings go with --preview or --rename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 goes with --preview or --rename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs at least one PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--undo takes no PATH and no --settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no PATH and no other option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the files into the folders that the &quot;/&quot; of the tag pattern names, below DIR (&quot;%artist%/%album%/%track% - %title%&quot;); never onto another disk.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotice</name>
    <message>
        <source>The search has ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename has ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Rename has ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropIntake</name>
    <message>
        <source>Not found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileChoosers</name>
    <message>
        <source>Select Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be found: a folder on its way could not be read (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several folders match %1: their names differ only in characters that cannot be shown. Rename one of them, or drop its files onto the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileManagerLink</name>
    <message>
        <source>No file manager could show %1, and xdg-open could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Tidy Names with Vellmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the names that Vellmark proposes for the selected folders and music files, and rename them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no file of custom actions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is there already and is not Vellmark&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no list of Thunar&apos;s custom actions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is no XML file that can be read (%1, line %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 was not added: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 was added to the custom actions in %3; a Thunar that runs shows it once it is started again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 is there already, in %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 was added as the script %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 is there already, as the script %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilePairList</name>
    <message>
        <source>%1, to be renamed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, name taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, unusable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, file missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Edited by hand: Settings OK keeps this name, and Revert to Proposal gives back the name the rules propose.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GuardedSettingsFile</name>
    <message>
        <source>%1 was not completely written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its backup %1 was not completely written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no backup %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings cannot be read: %1; %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeadlessRun</name>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln name(s) (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>The regular expression gave up on %Ln name (it backtracks too much); nothing was replaced in it.</numerusform>
            <numerusform>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read; they are named from their file names.</source>
        <translation>
            <numerusform>The tags of %Ln file could not be read; it is named from its file name.</numerusform>
            <numerusform>The tags of %Ln files could not be read; they are named from their file names.</numerusform>
        </translation>
    </message>
    <message>
        <source>No settings file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Nothing was renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search text is no valid regular expression (%1 at character %2): nothing is replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 could not be read (%2); its files are not listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The records could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An internal error stopped the run: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The music folder is no absolute path; nothing was renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The music folder %1 is no folder; nothing was renamed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is larger than %1 MiB, more than a settings file ever holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobReports</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 folder(s)</source>
        <translation>
            <numerusform>%1 folder</numerusform>
            <numerusform>%1 folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Reading tags: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Reading tags: %1 of %Ln file (Ctrl+C cancels)</numerusform>
            <numerusform>Reading tags: %1 of %Ln files (Ctrl+C cancels)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Making proposals: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Making proposals: %1 of %Ln file (Ctrl+C cancels)</numerusform>
            <numerusform>Making proposals: %1 of %Ln files (Ctrl+C cancels)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read (the tag reader crashed on them or took too long); they are named from their file names.</source>
        <translation>
            <numerusform>The tags of %Ln file could not be read (the tag reader crashed on it or took too long); it is named from its file name.</numerusform>
            <numerusform>The tags of %Ln files could not be read (the tag reader crashed on them or took too long); they are named from their file names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>The regular expression gave up on %Ln name (it backtracks too much); nothing was replaced in it.</numerusform>
            <numerusform>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s) could not be read.</source>
        <translation>
            <numerusform>%Ln folder could not be read.</numerusform>
            <numerusform>%Ln folders could not be read.</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching… %1 found in %2. Escape or Ctrl+C stops the search.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Files...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: the files not reached keep their names as their proposals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Files ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse Filenames ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search text is no valid regular expression (%1 at character %2): nothing is replaced until it is mended in the settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListCommands</name>
    <message>
        <source>No file manager could open the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems among the files shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel File Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to File &amp;Manager Menus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit Proposal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;vert to Proposal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from &amp;List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Containing Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in &amp;File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;All Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Problems Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;To Rename Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Unchanged Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Vellmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> or </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+underlined letter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens a menu, or chooses a command in an open menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab, Shift+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves between the left and the right list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up, Down, Page Up, Page Down, Home, End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves to another row.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+arrow keys, Shift+click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selects every row from the current one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+click, Ctrl+Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a row to the selection, or takes it out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selects every row shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click on a proposal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edits the proposal, as F2 does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter, Escape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While a proposal is edited: keeps the edit, or drops it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu key, Shift+F10, right click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the menu of the list: edit, revert, remove, copy the path, open the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Vellmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Vellmark %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Tidies the names of music files: it shows the name its rules propose for each listed file and renames them all at once, never replacing another file.&lt;/p&gt;&lt;p&gt;Vellmark is free software, licensed under the GNU General Public License, version 3 or later (GPL-3.0-or-later). It comes with no warranty.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to File Manager Menus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool &amp;Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Te&amp;xt Under Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Rename %Ln File(s)</source>
        <translation>
            <numerusform>Rename %Ln File</numerusform>
            <numerusform>Rename %Ln Files</numerusform>
        </translation>
    </message>
    <message>
        <source>Renames every listed file to its proposal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No listed file would get a new name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ManualWindow</name>
    <message>
        <source>Vellmark Manual</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutcomeBar</name>
    <message>
        <source>&amp;Details…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists every file that was left as it was, with the reason.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide this message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OwnedPath</name>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link %1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other users can write to the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PairStore</name>
    <message>
        <source>A list holds at most %1 folders; the files of further folders were not added.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProposalJob</name>
    <message>
        <source>Cancelled before a proposal was made: the file keeps its name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProposalNote</name>
    <message>
        <source>The regular expression gave up on this name (it backtracks too much), so nothing in it was replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Named from the file name: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecentFolders</name>
    <message>
        <source>&amp;Clear Menu</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message numerus="yes">
        <source>It is kept as %1, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>It is kept as %1, and a new journal holds the %n batch of it that checked.</numerusform>
            <numerusform>It is kept as %1, and a new journal holds the %n batches of it that checked.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batch of it that checked.</numerusform>
            <numerusform>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batches of it that checked.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of a swap could not be given back their names and wait under a temporary name; Undo Rename puts them back.</source>
        <translation>
            <numerusform>%n file of a swap could not be given back its name and waits under a temporary name; Undo Rename puts it back.</numerusform>
            <numerusform>%n files of a swap could not be given back their names and wait under a temporary name; Undo Rename puts them back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename again to move back the %n file(s) that could not be reached now.</source>
        <translation>
            <numerusform>Undo Rename again to move back the %n file that could not be reached now.</numerusform>
            <numerusform>Undo Rename again to move back the %n files that could not be reached now.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting for another Vellmark to finish renaming…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename was cancelled while another Vellmark was renaming; nothing was renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal %1 could not record the end of this Rename (%2); Undo will look at the disk to see which files were moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changed since the rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Rename again takes the newest of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no Rename to undo: the last Rename was cut short before it renamed any file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot undo: the journal %1 cannot be read (%2); nothing was moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Rename was cancelled while another Vellmark was renaming; nothing was moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last Rename was cut short before it renamed any file; this was the one before it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) made by the Rename could not be removed: %1. Undo Rename again removes them once it can.</source>
        <translation>
            <numerusform>%n folder made by the Rename could not be removed: %1. Undo Rename again removes it once it can.</numerusform>
            <numerusform>%n folders made by the Rename could not be removed: %1. Undo Rename again removes them once it can.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename: moved %1 back and removed %n folder(s) the Rename had made.</source>
        <translation>
            <numerusform>Undo Rename: moved %1 back and removed %n folder the Rename had made.</numerusform>
            <numerusform>Undo Rename: moved %1 back and removed %n folders the Rename had made.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameCommands</name>
    <message>
        <source>Renaming... %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undoing... %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 back to %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: folder not removed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RenameJournal</name>
    <message>
        <source>it is not a journal this program wrote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it ends in something that is not one of its records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the record of batch %1 fails its checksum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the record of batch %1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the end record of batch %1 is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the record of batch %1 at byte %2 does not check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its head is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds something at byte %1 that is not one of its records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its lock file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is damaged (%1) and cannot be moved aside: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultWindow</name>
    <message>
        <source>&amp;Copy All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RowState</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 with problem(s)</source>
        <translation>
            <numerusform>%1 with a problem</numerusform>
            <numerusform>%1 with problems</numerusform>
        </translation>
    </message>
    <message>
        <source>Unusable: the proposal is empty; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: %1 and %2 are no file names; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a name cannot hold a NUL character; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: the name is longer than the folder allows; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a name starting with %1 would hide the file; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: the folder could not be read; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename gives this file the name %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has this name already; Rename leaves it as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same file is listed again further down; Rename carries out that row.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate: %1 gets the name %2 as well and wins it; this file keeps its name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate: another listed file gets the name %1 as well and wins it; this file keeps its name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taken: %1 holds the name %2 and keeps it; this file keeps its name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taken: a file named %1 is already in the folder; this file keeps its name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing: the file is no longer there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 to rename, %3 unchanged, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow control characters in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow %1 in a name; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: FAT and exFAT disks do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: NTFS disks do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: SMB shares do not allow a name that ends in a dot or a space; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: the folder is read-only (a read-only disk, or you may not change it); Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a name cannot hold %1 (check Move into Folders in the settings to make folders by it); Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a folder of the proposal would be empty, %1, %2 or hidden; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a folder&apos;s name is longer than the disk allows; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a file or a link stands where a folder of the proposal is to be; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: another disk: moving would copy; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: the music folder of the settings is missing, or no absolute path; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays: not all music files of its folder go into one folder (some stay, or go elsewhere), so Rename leaves this file where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays: the journal could not be written, and without it no file leaves its folder (Undo could not take it back).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unusable: a link whose target is given relative to its folder would lead nowhere from another folder; Rename leaves this file as it is.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutsWindow</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What they do</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message numerus="yes">
        <source>%1 file(s) selected. %2</source>
        <translation>
            <numerusform>%1 file selected. %2</numerusform>
            <numerusform>%1 files selected. %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; showing %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 The proposal was edited by hand.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TagNames</name>
    <message>
        <source>the tag reader crashed on it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tag reader took too long on it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tag reader could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>artist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>album artist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>track number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disc number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its tags cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tag pattern is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 tag is empty after the name rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no %1 tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artist: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Album artist: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Album: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disc: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No tags.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder of the pattern would be empty, %1 or hidden</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tsettingsform</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Numbers</source>
        <translation>&amp;Remove Digits</translation>
    </message>
    <message>
        <source>Low/Uppercase</source>
        <translation>Lower/&amp;Upper Case</translation>
    </message>
    <message>
        <source>No Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lowercase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPPERCASE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Charakter Big</source>
        <translation>Capital at the start of each word</translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace this chars by Spaces</source>
        <translation>Characters to turn into &amp;spaces:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Extensions:</source>
        <translation>File &amp;Extensions:</translation>
    </message>
    <message>
        <source>Ersetze</source>
        <translation>Search &amp;for:</translation>
    </message>
    <message>
        <source>Durch:</source>
        <translation>Replace &amp;with:</translation>
    </message>
    <message>
        <source>Name from Tags</source>
        <translation>Name from Ta&amp;gs</translation>
    </message>
    <message>
        <source>Makes each proposal from the file&apos;s tags by the tag pattern. A file without the tags the pattern uses, or whose tags cannot be read, is named from its file name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tag Pattern:</source>
        <translation>Tag Patter&amp;n:</translation>
    </message>
    <message>
        <source>How names from tags are built. Tokens: %artist%, %albumartist%, %album%, %title%, %track% (two digits at least), %disc%, %year%, %genre%, and %% for a percent sign. Each tag text goes through the rules above on its own; the rest of the pattern stays as written, and the file&apos;s extension follows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular Expression</source>
        <translation>Regular E&amp;xpression</translation>
    </message>
    <message>
        <source>Reads the search text as a regular expression (Perl syntax): every match is replaced by the replacement, in which \0 stands for the whole match and \1 to \9 for the captured groups.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep &amp;dashes inside words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 6 of the name rules keeps a dash with a letter or digit right on both sides (Jay-Z, Up-Beat); of the other dashes only the first stays, and the spaces around a dash it drops become one space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Trim before the extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After step 7, spaces, underscores and dots before the extension go, and spaces and underscores at the start: &quot;Song .mp3&quot; becomes &quot;Song.mp3&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Portable names (FAT, NTFS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names that USB sticks, Windows disks and shares take: after step 3 the characters \ : * ? &quot; &lt; &gt; | and control characters become spaces; at the end, dots and spaces before the extension go, a device name such as con gets &quot;_&quot;, and a name longer than 255 bytes is cut, keeping its extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ASCII letters only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After step 3, letters are spelled in ASCII: Björk becomes Bjork, Straße Strasse, Кино Kino. Characters without such a spelling stay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Compose accents (NFC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before step 1, accents written as a letter and a combining mark become one character, as most programs write them, so both spellings give one name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capitalise s&amp;mall words too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Case gives the small words (a, and, of, the, ...) a capital too, as charts and streaming services write titles: &quot;Ace Of Spades&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 3 of the name rules, the letter case: No Change leaves it, lowercase and UPPERCASE change every letter, and a capital at the start of each word gives every run of the letters A to Z a capital at its start and small letters after it. Title Case gives each word a capital and small letters after it, in any script, keeping words spelled on purpose (McCartney, DJ) and the small words (of, the) small. It runs after the search text is replaced (step 1) and the characters are turned into spaces (step 2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leaves the letter case of the name as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Makes every letter small.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Makes every letter a capital.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gives every run of the letters A to Z a capital at its start and small letters after it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gives each word a capital and small letters after it, keeping words spelled on purpose and the small words small.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 4 of the name rules: deletes the digits 0 to 9 from the name, after the letter case is changed (step 3). The file&apos;s extension is kept as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 2 of the name rules: each of these characters becomes a space, after the search text is replaced (step 1). After the last step, runs of spaces shrink to one, only the first dash stays, spaces at both ends go, and the file keeps its extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file masks that Add Folder searches for, separated by &quot;;&quot;, for example *.mp3;*.flac. They take no part in the name rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 1 of the name rules, before every other step: this text is replaced by the replacement wherever it occurs in the name, letter case as written. Left empty, nothing is replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 1 of the name rules: what takes the place of the search text. Left empty, that text is deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps these settings, which the list already shows (proposals edited by hand stay as they are), saves them and closes the window, as its close box does. Return presses it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puts the settings back as they were when the window opened, in the list too, and closes the window without saving (Escape).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a regular expression: %1 at character %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With Name from Tags, each &quot;/&quot; of the tag pattern names a folder: %artist%/%album%/%track% - %title% puts every file into a folder of its artist and one of its album below the music folder, made where missing. Files never leave their disk; Undo Rename puts them back and removes the folders it made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music Folder:</source>
        <translation>Mus&amp;ic Folder:</translation>
    </message>
    <message>
        <source>The folder below which the pattern&apos;s folders are made, for example ~/Music. Left empty, they are made below each file&apos;s own folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the music folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take Along:</source>
        <translation>Ta&amp;ke Along:</translation>
    </message>
    <message>
        <source>Masks of the files that go along with an album, separated by &quot;;&quot; (covers, cue sheets, rip logs): where all music files of a folder go into one folder, these files of that folder go there too; otherwise they stay where they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes the folders that Rename leaves empty when it moves files out of them; Undo Rename makes them again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mo&amp;ve into Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;hoose...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Emptied Fo&amp;lders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tvellmarkmainform</name>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proposed Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop music files here, or choose File → Add Folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No listed file has a problem. View → All Files shows them all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No listed file is to be renamed. View → All Files shows them all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every listed file gets a new name. View → All Files shows them all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is not there.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>internal error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>internal error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
