#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a package server for Tavrin Tuner in the foreground, as an ordinary user:
#   tools/nginx/package-server.sh DIR [PORT] [NOTICE.json] [ADLIST.json]
# DIR receives qelpkgs/tavrintuner_notif.qelpkg and pkg/tavrin-tuner/ad.plist, made with
# tools/promo/qelpkg.py from the given descriptions (default: the shipped sources in
# assets/promo/src); nginx then serves DIR on 127.0.0.1:PORT (default 8080) with
# tavrin-packages.conf, its prefix, logs and pid file under DIR/.nginx. Ctrl-C stops it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
dir=${1:?usage: package-server.sh DIR [PORT] [NOTICE.json] [ADLIST.json]}
port=${2:-8080}
notice=${3:-$top/assets/promo/src/notif.json}
adlist=${4:-$top/assets/promo/src/defaultAD.json}
listen=${TAVRIN_PACKAGE_LISTEN:-127.0.0.1}

mkdir -p "$dir/qelpkgs" "$dir/pkg/tavrin-tuner" "$dir/.nginx/logs"
dir=$(cd "$dir" && pwd)
python3 "$top/tools/promo/qelpkg.py" package "$notice" "$dir/qelpkgs/tavrintuner_notif.qelpkg"
python3 "$top/tools/promo/qelpkg.py" adlist "$adlist" "$dir/pkg/tavrin-tuner/ad.plist"

# The server block as shipped, pointed at DIR and the port.
sed -e "s|^\( *\)listen .*;|\1listen $listen:$port;|" -e "s|^\( *\)root .*;|\1root $dir;|" \
    "$here/tavrin-packages.conf" > "$dir/.nginx/server.conf"
cat > "$dir/.nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $dir/.nginx/nginx.pid;
error_log $dir/.nginx/logs/error.log;
events { worker_connections 64; }
http {
    access_log $dir/.nginx/logs/access.log;
    client_body_temp_path $dir/.nginx/tmp;
    proxy_temp_path $dir/.nginx/tmp;
    fastcgi_temp_path $dir/.nginx/tmp;
    uwsgi_temp_path $dir/.nginx/tmp;
    scgi_temp_path $dir/.nginx/tmp;
    include $dir/.nginx/server.conf;
}
CONF
mkdir -p "$dir/.nginx/tmp"
echo "serving $dir on http://$listen:$port (tavrin-tuner --package-server http://$listen:$port)"
exec nginx -p "$dir/.nginx" -c "$dir/.nginx/nginx.conf"
