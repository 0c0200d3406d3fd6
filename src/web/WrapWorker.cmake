# Wraps the module script in `function quarvelWorker() { ... }`, so that the page can load it
# as an ordinary script and start a worker from the function's source. Inside, the names
# through which a script reaches the network are shadowed: the module then decodes its wasm
# from its own text instead of fetching it, and nothing in it can send a request.
file(READ ${MODULE} module)
file(WRITE ${OUTPUT} "// Quarvel's worker: the converter compiled to WebAssembly, and its glue.\n"
     "function quarvelWorker() {\n"
     "const fetch = undefined, XMLHttpRequest = undefined, WebSocket = undefined,\n"
     "  EventSource = undefined, importScripts = undefined;\n"
     "${module}\n}\n")
