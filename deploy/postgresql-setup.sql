-- The leaderboard's database on PostgreSQL: a role of its own that owns one database, and nothing
-- else. Run as the postgres user: psql -v password="'...'" -f postgresql-setup.sql
-- The services make their tables on their first connection.
CREATE ROLE tiltway LOGIN PASSWORD :password CONNECTION LIMIT 100;
CREATE DATABASE tiltway OWNER tiltway ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE tiltway FROM PUBLIC;
\connect tiltway
-- Since PostgreSQL 15 only the database's owner may create in the public schema: the role is.
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT ALL ON SCHEMA public TO tiltway;
