# Writes the service worker: the names of the files that it keeps, and in the name of its cache
# a digest of all of them, so that a change to any one brings a new worker.
# Run as cmake "-DFILES=a;b;..." -DTEMPLATE=... -DOUTPUT=... -P WebServiceWorker.cmake
set(digests "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} digest)
  get_filename_component(name ${file} NAME)
  string(APPEND digests "${digest} ${name}\n")
  string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 PAGE_DIGEST)
set(SITE_FILES "\"./\"${names}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
