# Writes the site's service worker: cmake -DSITE=<folder> -DVERSION=<x.y.z> -DTEMPLATE=<.js.in>
#   -DFILES=<name;...> -P worker.cmake
# Each file's SHA-256 goes into the worker, which installs only files with these hashes, and
# the hash of them all and of the worker's own template into its cache's name: a new worker
# never takes the name of the cache another worker runs from.
file(SHA256 ${TEMPLATE} all_hashes)
string(APPEND all_hashes " worker\n")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND WEB_FILE_HASHES "  '${name}': '${hash}',\n")
  string(APPEND all_hashes "${name} ${hash}\n")
endforeach()
string(REGEX REPLACE "\n$" "" WEB_FILE_HASHES "${WEB_FILE_HASHES}")
string(SHA256 WEB_SITE_HASH "${all_hashes}")
string(SUBSTRING ${WEB_SITE_HASH} 0 16 WEB_SITE_HASH)
set(PROJECT_VERSION ${VERSION})
configure_file(${TEMPLATE} ${SITE}/worker.js @ONLY)
