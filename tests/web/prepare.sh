# Sourced by the browser tests' runners (run.sh, run-online.sh): what both need before a browser
# starts.

# needs_tools TOOL...: the web build's own tools and the caller's (and $extra_missing, a package
# the caller found missing); exits 77 (CTest's skip) naming what is missing.
needs_tools() {
  local missing=() tool
  for tool in emcc chromium node npm pngquant cwebp brotli ninja tclsh dpkg-source "$@"; do
    command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
  done
  if [ -n "${extra_missing:-}" ]; then missing+=("$extra_missing"); fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: the web build's tools are not installed (missing: ${missing[*]}); scripts/install-deps.sh and scripts/web-deps.sh install them"
    exit 77
  fi
}

# puppeteer_modules: sets `modules` to the folder whose node_modules holds puppeteer-core, which
# drives chromium and Firefox; it is kept in the cache, never in the clone, and it never downloads
# a browser of its own.
puppeteer_modules() {
  modules="${XDG_CACHE_HOME:-$HOME/.cache}/fortlink-web/node"
  if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$modules"
    npm install --prefix "$modules" --no-audit --no-fund --loglevel=error puppeteer-core@24 > /dev/null
  fi
}
