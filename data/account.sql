-- The program's own database account: only the rights its statements need.
-- Replace the four placeholders before applying, for example:
--   sed -e 's/{DATABASE}/kalvenor/g' -e 's/{ACCOUNT}/kalvenor/g' \
--       -e 's/{HOST}/%/g' -e "s/{PASSWORD}/a-long-secret/g" data/account.sql | mariadb
-- (a password with a quote or backslash must have them doubled).
CREATE USER IF NOT EXISTS '{ACCOUNT}'@'{HOST}' IDENTIFIED BY '{PASSWORD}';
ALTER USER '{ACCOUNT}'@'{HOST}' IDENTIFIED BY '{PASSWORD}';
GRANT SELECT, INSERT, UPDATE, DELETE ON `{DATABASE}`.`kalvenor` TO '{ACCOUNT}'@'{HOST}';
GRANT SELECT, INSERT, UPDATE, DELETE ON `{DATABASE}`.`chovatelia` TO '{ACCOUNT}'@'{HOST}';
GRANT SELECT, INSERT, UPDATE, DELETE ON `{DATABASE}`.`pristup` TO '{ACCOUNT}'@'{HOST}';
GRANT SELECT, INSERT, UPDATE ON `{DATABASE}`.`zostavy` TO '{ACCOUNT}'@'{HOST}';
GRANT SELECT, INSERT ON `{DATABASE}`.`log` TO '{ACCOUNT}'@'{HOST}';
GRANT SELECT ON `{DATABASE}`.`view_kalvenor` TO '{ACCOUNT}'@'{HOST}';
