# Runs lorvind_example_zipxml over a zip that cmake itself writes: the
# listing names the entry, and the outline shows its elements, attributes
# (the scanner gives them sorted by name) and text in document order.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/OEBPS)
file(WRITE ${WORK}/OEBPS/content.opf
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<package version=\"2.0\"><metadata><dc:title>Max Havelaar</dc:title>"
  "<meta name=\"cover\" content=\"c1\"/></metadata></package>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${WORK}/book.zip --format=zip OEBPS/content.opf
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "cannot write the zip: ${rc}")
endif()

function(run expected)
  execute_process(COMMAND ${EXAMPLE} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${EXAMPLE} ${ARGN}: exit ${rc}\n${err}\nwanted:\n${expected}\ngot:\n${out}")
  endif()
endfunction()

file(SIZE ${WORK}/OEBPS/content.opf size)
run("${size}\tOEBPS/content.opf\n" ${WORK}/book.zip)
run("package version=\"2.0\"\n  metadata\n    dc:title\n      \"Max Havelaar\"\n    meta content=\"c1\" name=\"cover\"\n"
    ${WORK}/book.zip OEBPS/content.opf)
