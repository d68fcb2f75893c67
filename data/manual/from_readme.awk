# awk -v sections="Title|Other title" -f from_readme.awk README.md
# The window's English manual: the README's sections of these titles ("## Title", each with its
# "###" parts), in the README's order, under a title of the manual's own.
BEGIN {
    count = split(sections, titles, "|")
    for (i = 1; i <= count; ++i)
        wanted[titles[i]] = 1
    print "# Vellmark"
}
/^```/ { code = !code }
!code && /^## / { keep = (substr($0, 4) in wanted); if (keep) print "" }
keep
