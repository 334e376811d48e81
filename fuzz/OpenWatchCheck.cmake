# The open watch of qtprops_fuzz_replay is seen to catch an open: with a folder allowed to the
# page (QTPROPS_ALLOW_FILES), a picture there passes the page's check and Qt opens it, which the
# watch, allowing no such folder, must stop. Without the folder the page is refused before Qt
# opens anything, and the same input runs clean.
# Run with -DREPLAY=<qtprops_fuzz_replay> -DDIR=<a scratch folder>.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/picture.png" "not read as a picture: opening it is the find\n")
string(ASCII 5 label)  # the demo form's LABEL1
file(WRITE "${DIR}/input"
  "${label}styleSheet=QLabel{image:url(${DIR}/picture.png)}\n"
  "${label}textFormat=RichText\n"
  "${label}text=<img src=${DIR}/picture.png>\n")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${REPLAY}" "${DIR}/input" RESULT_VARIABLE refused ERROR_VARIABLE refusedErr)
if(NOT refused EQUAL 0)
  message(FATAL_ERROR "without an allowed folder the input should run clean: ${refused}\n${refusedErr}")
endif()
set(ENV{QTPROPS_ALLOW_FILES} "${DIR}")
execute_process(COMMAND "${REPLAY}" "${DIR}/input" RESULT_VARIABLE caught ERROR_VARIABLE caughtErr)
string(FIND "${caughtErr}" "open a file it may not read: ${DIR}/picture.png" told)
if(caught EQUAL 0 OR told EQUAL -1)
  message(FATAL_ERROR "the watch let Qt open ${DIR}/picture.png: ${caught}\n${caughtErr}")
endif()
