# Writes the service worker, with the digest of the page that it keeps in the name of its cache.
# Run as cmake -DPAGE=... -DTEMPLATE=... -DOUTPUT=... -P WebServiceWorker.cmake
file(SHA256 ${PAGE} digest)
string(SUBSTRING ${digest} 0 16 PAGE_DIGEST)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
