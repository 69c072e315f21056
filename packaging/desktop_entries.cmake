# Runs at install time (install(CODE)), when the final prefix is known: writes the menu entries
# for the program and the manual with the installed paths.
# In: KAVRION_BINDIR, KAVRION_MANUAL (relative to the prefix).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(apps "${root}/share/applications")
file(MAKE_DIRECTORY "${apps}")
set(common "Icon=kavrion\nTerminal=false\nCategories=Science;Engineering;\n")
file(WRITE "${apps}/kavrion.desktop"
     "[Desktop Entry]\nType=Application\nName=Kavrion\nComment=NC-Programme prüfen und simulieren\n"
     "Exec=\"${CMAKE_INSTALL_PREFIX}/${KAVRION_BINDIR}/kavrion\" %f\n"
     "MimeType=application/x-kavrion-project;\n${common}")
file(WRITE "${apps}/kavrion-handbuch.desktop"
     "[Desktop Entry]\nType=Application\nName=Kavrion Handbuch\n"
     "Exec=xdg-open \"${CMAKE_INSTALL_PREFIX}/${KAVRION_MANUAL}/index.html\"\n${common}")
